// Test-only JNI entries (kbtest.HostTestNative) that drive the game side of libkettlebrook.so.
#include <jni.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "android/HostBridgeJni.h"
#include "android/JniLocalRef.h"
#include "android/JniString.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/MainQueue.h"
#include "engine/platform/Recorder.h"
#include "engine/platform/SettingsStore.h"
#include "shell/AdmobHelper.h"
#include "shell/GameState.h"
#include "shell/ShellHooks.h"

namespace {
// Counts runs of the handler that reset installs. It is atomic so that the handler may run on a
// different thread from the one reading the count.
std::atomic<int> endGames{0};

// The recorder keeps nothing itself: this library listens from the moment it is loaded (before
// the game's start entry runs) and keeps what the checks read.
std::mutex eventsMutex;
std::vector<engine::TraceEvent> recorded;
// The variable exists so that the call runs while the library's statics are initialised. It must
// stay below the mutex and the vector: statics in one file are set up in order, and the listener
// uses both from its first event.
[[maybe_unused]] const int listener = engine::Recorder::instance().addSink([](const engine::TraceEvent& e) {
    std::lock_guard<std::mutex> lock(eventsMutex);
    recorded.push_back(e);
});

// The JVM hands out modified UTF-8 here, in which a character beyond U+FFFF takes six bytes
// instead of four. That does for operation names and keys; arguments that must arrive byte for
// byte go through byteStrings. A null string gives an empty one.
std::string javaString(JNIEnv* env, jstring text) {
    if (!text)
        return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string out = chars ? chars : "";
    if (chars)
        env->ReleaseStringUTFChars(text, chars);
    return out;
}

// Takes an array of byte arrays, so the text reaches the game exactly as the Java side encoded it,
// zero bytes included. A null outer array gives an empty list, but its elements must not be null,
// since their length is read directly.
std::vector<std::string> byteStrings(JNIEnv* env, jobjectArray arrays) {
    std::vector<std::string> out;
    if (!arrays)
        return out;
    jsize n = env->GetArrayLength(arrays);
    for (jsize i = 0; i < n; ++i) {
        // Wrapped on each pass so that a long array does not pile up local references.
        JniLocalRef<jbyteArray> bytes(env, static_cast<jbyteArray>(env->GetObjectArrayElement(arrays, i)));
        std::string s(static_cast<size_t>(env->GetArrayLength(bytes.get())), '\0');
        env->GetByteArrayRegion(bytes.get(), 0, static_cast<jsize>(s.size()),
                                reinterpret_cast<jbyte*>(s.data()));
        out.push_back(std::move(s));
    }
    return out;
}

jobjectArray stringArray(JNIEnv* env, const std::vector<std::string>& items) {
    JniLocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
    // This reference is left unwrapped because it is handed back to Java as the result.
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(items.size()), stringClass.get(), nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        JniLocalRef<jstring> s(env, JniString::make(env, items[i]));
        env->SetObjectArrayElement(array, static_cast<jsize>(i), s.get());
    }
    return array;
}

// Covers a call with one string, one with an answer and one with six strings. The texts hold a
// two-byte character and one beyond U+FFFF, which standard and modified UTF-8 encode differently.
void oneRound() {
    AdmobHelper::showMoreApps("https://example.com/store?n=\xc3\xbc");
    AdmobHelper::isInternetConnected();
    AdmobHelper::loadApp("a", "b", "c", "d", "e", "\xf0\x9f\x98\x80");
}
} // namespace

extern "C" {

// Without one of its own, the JVM would find libkettlebrook.so's JNI_OnLoad through this
// library's dependencies and run the game's start-up a second time.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_kbtest_HostTestNative_reset(JNIEnv*, jclass) {
    resetGameState();
    engine::MainQueue::instance().clear();
    engine::SettingsStore::instance().reset();
    {
        // Cleared after the game state, queue and settings, so events recorded by those resets are
        // dropped too.
        std::lock_guard<std::mutex> lock(eventsMutex);
        recorded.clear();
    }
    endGames = 0;
    shell::setEndGameHandler([] { ++endGames; });
}

// Answers are discarded; a check that needs the connection result uses the separate entry below.
// An unknown operation does nothing and reports nothing.
JNIEXPORT void JNICALL Java_kbtest_HostTestNative_call(JNIEnv* env, jclass, jstring operation,
                                                       jobjectArray args) {
    const std::string op = javaString(env, operation);
    const auto a = byteStrings(env, args);
    // Missing arguments become empty strings, so loadApp called with two values passes four empty
    // ones after them.
    auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
    if (op == "showAd")
        AdmobHelper::showAd();
    else if (op == "hideAd")
        AdmobHelper::hideAd();
    else if (op == "isInternetConnected")
        AdmobHelper::isInternetConnected();
    else if (op == "showMoreApps")
        AdmobHelper::showMoreApps(arg(0));
    else if (op == "loadAdmob")
        AdmobHelper::loadAdmob();
    else if (op == "loadChartBoost")
        AdmobHelper::loadChartBoost();
    else if (op == "isAvailAd")
        AdmobHelper::isAvailAd();
    else if (op == "setValueForCheckScreen")
        AdmobHelper::setValueForCheckScreen(arg(0));
    else if (op == "loadApp")
        AdmobHelper::loadApp(arg(0), arg(1), arg(2), arg(3), arg(4), arg(5));
    else if (op == "ShareImageJNI")
        AdmobHelper::ShareImageJNI();
    else if (op == "SaveImageAndroidJNI")
        AdmobHelper::SaveImageAndroidJNI();
}

JNIEXPORT jboolean JNICALL Java_kbtest_HostTestNative_isInternetConnected(JNIEnv*, jclass) {
    return AdmobHelper::isInternetConnected() ? JNI_TRUE : JNI_FALSE;
}

// Replaces the bridge with one for the given class, or for the game's own activity class when the
// path is null. A class that cannot be found still installs a bridge, with a null class, so that
// case can be tested too.
JNIEXPORT void JNICALL Java_kbtest_HostTestNative_useHostClass(JNIEnv* env, jclass, jstring classPath) {
    std::string path = classPath ? javaString(env, classPath) : std::string(AppActivityClassName);
    jclass global = nullptr;
    if (jclass found = env->FindClass(path.c_str())) {
        // The local reference ends when this call returns to Java, while the bridge outlives it
        // and so needs a global one.
        global = static_cast<jclass>(env->NewGlobalRef(found));
        env->DeleteLocalRef(found);
    } else {
        // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        env->ExceptionClear();
    }
    engine::HostBridge::set(std::make_unique<HostBridgeJni>(path, global));
}

JNIEXPORT void JNICALL Java_kbtest_HostTestNative_manyCalls(JNIEnv*, jclass, jint rounds,
                                                            jboolean onNewThread) {
    auto run = [rounds] {
        for (jint i = 0; i < rounds; ++i)
            oneRound();
    };
    if (onNewThread) {
        // A plain native thread that nothing here attaches to the JVM. It also has no Java frame
        // whose return would free local references between rounds. Joining means all the calls are
        // done when Java gets control back.
        std::thread(run).join();
    } else {
        run();
    }
}

JNIEXPORT void JNICALL Java_kbtest_HostTestNative_showAdFromNewThread(JNIEnv*, jclass, jint times) {
    std::thread([times] {
        for (jint i = 0; i < times; ++i)
            AdmobHelper::showAd();
    }).join();
}

JNIEXPORT jboolean JNICALL Java_kbtest_HostTestNative_isAvail(JNIEnv*, jclass) {
    return isAvail.load() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_kbtest_HostTestNative_isBannerShow(JNIEnv*, jclass) {
    return IsBannerShow.load() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_kbtest_HostTestNative_drainMainQueue(JNIEnv*, jclass) {
    engine::MainQueue::instance().drain();
}

JNIEXPORT jboolean JNICALL Java_kbtest_HostTestNative_settingBool(JNIEnv* env, jclass, jstring key) {
    return engine::SettingsStore::instance().getBool(javaString(env, key)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_kbtest_HostTestNative_endGameCount(JNIEnv*, jclass) {
    return endGames.load();
}

JNIEXPORT jobjectArray JNICALL Java_kbtest_HostTestNative_events(JNIEnv* env, jclass, jstring kind) {
    const std::string ev = javaString(env, kind);
    std::vector<std::string> json;
    {
        // The matching events are turned into text under the lock, in the order recorded, and the
        // Java array is built after it is released, so recording threads do not wait on JNI.
        std::lock_guard<std::mutex> lock(eventsMutex);
        for (const auto& e : recorded)
            if (e.ev == ev)
                json.push_back(e.toJson());
    }
    return stringArray(env, json);
}

} // extern "C"
