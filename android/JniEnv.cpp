/*
 * Holds one process-wide JavaVM pointer, set at load and cleared at unload, and derives each
 * thread's JNIEnv from it. Attaching goes through current(), which also arms a thread-local object
 * whose destructor undoes it.
 */
#include "android/JniEnv.h"

#include <atomic>

#include "engine/platform/Log.h"

namespace {
std::atomic<JavaVM*> loadedVm{nullptr};

// Detaches a thread the bridge attached, when that thread ends.
struct AttachedThread {
    // Stays null on threads that were already attached, so their attachment is left alone.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm)
            vm->DetachCurrentThread();
    }
};
thread_local AttachedThread attachedThread;
} // namespace

void JniEnv::setVm(JavaVM* vm) {
    loadedVm.store(vm);
}

JavaVM* JniEnv::vm() {
    return loadedVm.load();
}

JNIEnv* JniEnv::ifAttached() {
    JavaVM* vm = loadedVm.load();
    JNIEnv* env = nullptr;
    if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
        return nullptr;
    return env;
}

JNIEnv* JniEnv::current() {
    JavaVM* vm = loadedVm.load();
    if (!vm)
        return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK)
        return env;
    // Another code, such as an unsupported version, is not cured by attaching.
    if (rc != JNI_EDETACHED)
        return nullptr;
#if defined(__ANDROID__)
    // Android's jni.h takes a JNIEnv** here, where desktop headers take void**.
    rc = vm->AttachCurrentThread(&env, nullptr);
#else
    rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (rc != JNI_OK || !env) {
        engine::logPrint(engine::LogPriority::Error, "host", "cannot attach this thread to the JVM");
        return nullptr;
    }
    attachedThread.vm = vm;
    return env;
}
