// Library load: capture the JVM and the host activity class on the loading thread (whose
// class loader can see the app's classes), install the JNI host bridge, then start the game.
#include <jni.h>

#include <memory>

#include "android/HostBridgeJni.h"
#include "android/JniEnv.h"
#include "android/JniString.h"
#include "android/NativeStart.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/Log.h"
#include "game/CreateApplication.h"
#include "shell/GameState.h"

extern "C" void kettlebrook_native_start(JNIEnv* /*env*/) {
    engine::logPrint(engine::LogPriority::Debug, "main", "%s", __func__);
    game::createApplication();
}

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
        return JNI_ERR;
    JniEnv::setVm(vm);
    if (!JniString::init(env))
        engine::logPrint(engine::LogPriority::Warn, "host",
                         "UTF-8 string conversion unavailable; plain ASCII only");

    jclass activity = nullptr;
    jclass found = env->FindClass(AppActivityClassName);
    if (found) {
        activity = static_cast<jclass>(env->NewGlobalRef(found));
        env->DeleteLocalRef(found);
    } else {
        env->ExceptionClear(); // looked up again at each call
    }
    engine::HostBridge::set(std::make_unique<HostBridgeJni>(AppActivityClassName, activity));

    kettlebrook_native_start(env);
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void* /*reserved*/) {
    engine::HostBridge::set(nullptr);
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
        JniString::release(env);
    JniEnv::setVm(nullptr);
}
