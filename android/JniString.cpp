/*
 * Converts byte strings to Java strings along two routes: plain ASCII goes straight to
 * NewStringUTF, the rest is copied into a byte array and decoded by a Java constructor. The second
 * route needs the references that init() caches and release() drops; without them make() still
 * handles ASCII and returns null for other text.
 */
#include "android/JniString.h"

#include <limits>

#include "android/JniLocalRef.h"

namespace {
jclass stringClass = nullptr;  // global reference
jobject utf8Charset = nullptr; // global reference
jmethodID fromBytes = nullptr;

// A zero byte counts as not plain, because NewStringUTF stops at the first one and would cut the
// text short.
bool isPlainAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c == 0 || c >= 0x80)
            return false;
    return true;
}
} // namespace

bool JniString::init(JNIEnv* env) {
    if (stringClass)
        return true;
    JniLocalRef<jclass> strings(env, env->FindClass("java/lang/String"));
    JniLocalRef<jclass> charsets(env, env->FindClass("java/nio/charset/StandardCharsets"));
    if (!strings || !charsets) {
        env->ExceptionClear();
        return false;
    }
    jfieldID field = env->GetStaticFieldID(charsets.get(), "UTF_8", "Ljava/nio/charset/Charset;");
    jmethodID ctor = env->GetMethodID(strings.get(), "<init>", "([BLjava/nio/charset/Charset;)V");
    if (!field || !ctor) {
        env->ExceptionClear();
        return false;
    }
    JniLocalRef<jobject> charset(env, env->GetStaticObjectField(charsets.get(), field));
    if (!charset) {
        env->ExceptionClear();
        return false;
    }
    stringClass = static_cast<jclass>(env->NewGlobalRef(strings.get()));
    utf8Charset = env->NewGlobalRef(charset.get());
    // A method id is not a reference: it needs no global reference and stays valid while the class
    // is loaded.
    fromBytes = ctor;
    return stringClass && utf8Charset;
}

void JniString::release(JNIEnv* env) {
    if (stringClass)
        env->DeleteGlobalRef(stringClass);
    if (utf8Charset)
        env->DeleteGlobalRef(utf8Charset);
    // Clearing the pointers lets init() run again and sends make() back to ASCII only.
    stringClass = nullptr;
    utf8Charset = nullptr;
    fromBytes = nullptr;
}

jstring JniString::make(JNIEnv* env, const std::string& text) {
    if (text.size() > static_cast<size_t>(std::numeric_limits<jsize>::max()))
        return nullptr;
    jstring result = nullptr;
    if (isPlainAscii(text)) {
        result = env->NewStringUTF(text.c_str());
    } else if (stringClass) {
        auto size = static_cast<jsize>(text.size());
        JniLocalRef<jbyteArray> bytes(env, env->NewByteArray(size));
        if (bytes) {
            env->SetByteArrayRegion(bytes.get(), 0, size, reinterpret_cast<const jbyte*>(text.data()));
            if (!env->ExceptionCheck())
                result =
                    static_cast<jstring>(env->NewObject(stringClass, fromBytes, bytes.get(), utf8Charset));
        }
    }
    // Covers both routes, for example an out-of-memory error, so the caller can go on making JNI
    // calls.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        if (result)
            env->DeleteLocalRef(result);
        result = nullptr;
    }
    return result;
}
