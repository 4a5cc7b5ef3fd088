/*
 * Turns each bridge call into a static Java method call on the host activity class. The call
 * methods share one path: reject a null name, get this thread's env from JniEnv, get the class,
 * look up the method id, call, then clear any Java exception. The one- and many-string forms meet
 * in callWithStrings, which builds the signature and the Java strings first. The state shared
 * between threads is the cached class reference, guarded by the mutex.
 */
#include "android/HostBridgeJni.h"

#include "android/JniEnv.h"
#include "android/JniLocalRef.h"
#include "android/JniString.h"
#include "engine/platform/Log.h"

namespace {
constexpr const char* kTag = "host";
// Longer arguments are refused rather than handed over (links and identifiers are short).
constexpr size_t kMaxArgumentBytes = 1 << 20;
} // namespace

// Takes over the global reference, so the caller must not delete it.
HostBridgeJni::HostBridgeJni(std::string classPath, jclass activityClass)
    : classPath_(std::move(classPath)), class_(activityClass) {}

HostBridgeJni::~HostBridgeJni() {
    // At process exit the JVM may be gone: then the reference goes with it.
    if (!class_)
        return;
    // Uses ifAttached() rather than current(), so destruction does not attach a thread.
    if (JNIEnv* env = JniEnv::ifAttached())
        env->DeleteGlobalRef(class_);
}

jclass HostBridgeJni::activityClass(JNIEnv* env) {
    // The lock covers the lookup as well as the test, so two threads cannot both create a global
    // reference and leak one. Once set, class_ stays unchanged until the destructor, which is why
    // callers may use it after the lock is released.
    std::lock_guard<std::mutex> lock(mutex_);
    if (class_)
        return class_;
    // On a natively attached thread FindClass searches the system class loader, which may not see
    // app classes, so null is a normal outcome here.
    JniLocalRef<jclass> found(env, env->FindClass(classPath_.c_str()));
    if (!found) {
        env->ExceptionClear();
        return nullptr;
    }
    // A local reference is valid only on this thread and for a limited time; the cached one has to
    // be global.
    class_ = static_cast<jclass>(env->NewGlobalRef(found.get()));
    return class_;
}

jmethodID HostBridgeJni::lookUp(JNIEnv* env, jclass cls, const char* method, const std::string& signature) {
    jmethodID id = env->GetStaticMethodID(cls, method, signature.c_str());
    if (!id)
        env->ExceptionClear(); // NoSuchMethodError: the host simply lacks it
    return id;
}

// Must follow each Java call: with an exception pending, most further JNI calls on this thread are
// not allowed.
void HostBridgeJni::afterCall(JNIEnv* env, const char* method) {
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::logPrint(engine::LogPriority::Warn, kTag, "host method %s threw an exception", method);
    }
}

void HostBridgeJni::callVoid(const char* method) {
    if (!method)
        return;
    JNIEnv* env = JniEnv::current();
    if (!env)
        return;
    jclass cls = activityClass(env);
    if (!cls)
        return;
    jmethodID id = lookUp(env, cls, method, "()V");
    if (!id)
        return;
    env->CallStaticVoidMethod(cls, id);
    afterCall(env, method);
}

bool HostBridgeJni::callBool(const char* method) {
    if (!method)
        return false;
    JNIEnv* env = JniEnv::current();
    if (!env)
        return false;
    jclass cls = activityClass(env);
    if (!cls)
        return false;
    jmethodID id = lookUp(env, cls, method, "()Z");
    if (!id)
        return false;
    // After an exception the returned value means nothing, so the check comes before the answer is
    // used.
    jboolean answer = env->CallStaticBooleanMethod(cls, id);
    if (env->ExceptionCheck()) {
        afterCall(env, method);
        return false;
    }
    return answer == JNI_TRUE;
}

void HostBridgeJni::callVoidString(const char* method, const std::string& arg) {
    callWithStrings(method, {arg});
}

void HostBridgeJni::callVoidStrings(const char* method, const std::vector<std::string>& args) {
    callWithStrings(method, args);
}

// The signature grows with the list: two arguments give "(Ljava/lang/String;Ljava/lang/String;)V",
// and an empty list gives "()V".
void HostBridgeJni::callWithStrings(const char* method, const std::vector<std::string>& args) {
    if (!method)
        return;
    // Sizes are checked before any JNI work, so one oversized argument drops the whole call.
    // Exactly 1048576 bytes still passes.
    for (const auto& arg : args) {
        if (arg.size() > kMaxArgumentBytes) {
            // The text itself is not logged: it may be an ad configuration string.
            engine::logPrint(engine::LogPriority::Warn, kTag,
                             "host call %s dropped: an argument of %zu bytes", method, arg.size());
            return;
        }
    }
    JNIEnv* env = JniEnv::current();
    if (!env)
        return;
    jclass cls = activityClass(env);
    if (!cls)
        return;
    std::string signature = "(";
    for (size_t i = 0; i < args.size(); ++i)
        signature += "Ljava/lang/String;";
    signature += ")V";
    jmethodID id = lookUp(env, cls, method, signature);
    if (!id)
        return;

    // Room for every argument string at once, beyond the few local references JNI guarantees.
    if (env->EnsureLocalCapacity(static_cast<jint>(args.size()) + 4) != JNI_OK) {
        env->ExceptionClear();
        engine::logPrint(engine::LogPriority::Warn, kTag, "host call %s dropped: no room for its arguments",
                         method);
        return;
    }
    // These own the local references while values only borrows them, so strings has to outlive the
    // call below.
    std::vector<JniLocalRef<jstring>> strings;
    std::vector<jvalue> values(args.size());
    strings.reserve(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        strings.emplace_back(env, JniString::make(env, args[i]));
        if (!strings.back()) {
            engine::logPrint(engine::LogPriority::Warn, kTag,
                             "host call %s dropped: argument %zu cannot be converted", method, i + 1);
            // Strings already converted are released by their JniLocalRef destructors.
            return;
        }
        values[i].l = strings.back().get();
    }
    env->CallStaticVoidMethodA(cls, id, values.data());
    afterCall(env, method);
}
