// The native methods the host calls, exported under the JNI names of the host activity's
// class path (KB_ACTIVITY_NATIVE) and of the feedback class.
#include <jni.h>

#include "android/JniExports.h"
#include "shell/NativeMethods.h"

extern "C" {

JNIEXPORT void JNICALL KB_ACTIVITY_NATIVE(myCppFunction)(JNIEnv*, jobject) {
    shell::native::myCppFunction();
}
JNIEXPORT void JNICALL KB_ACTIVITY_NATIVE(myInternetMessage)(JNIEnv*, jobject) {
    shell::native::myInternetMessage();
}
JNIEXPORT void JNICALL KB_ACTIVITY_NATIVE(AvailAd)(JNIEnv*, jobject) {
    shell::native::AvailAd();
}
JNIEXPORT void JNICALL KB_ACTIVITY_NATIVE(NotAvailAd)(JNIEnv*, jobject) {
    shell::native::NotAvailAd();
}
JNIEXPORT void JNICALL KB_ACTIVITY_NATIVE(initGameViaNative)(JNIEnv*, jobject) {
    shell::native::initGameViaNative();
}
JNIEXPORT void JNICALL KB_ACTIVITY_NATIVE(ShowBannerAd)(JNIEnv*, jobject) {
    shell::native::ShowBannerAd();
}
JNIEXPORT void JNICALL KB_ACTIVITY_NATIVE(HideBannerAd)(JNIEnv*, jobject) {
    shell::native::HideBannerAd();
}

JNIEXPORT void JNICALL Java_com_lumenwick_kettlebrookbench_Feedback_endGame(JNIEnv*, jobject) {
    shell::native::endGame();
}

} // extern "C"
