#pragma once
// The JavaVM the library was loaded into, and the calling thread's JNIEnv. A thread the JVM
// does not know yet is attached on first use and detached again when it ends.
#include <jni.h>

class JniEnv {
  public:
    JniEnv() = delete;

    static void setVm(JavaVM* vm);
    static JavaVM* vm();
    // Null when there is no JVM or the thread cannot be attached.
    static JNIEnv* current();
    // The env of a thread already attached; never attaches (safe while the JVM shuts down).
    static JNIEnv* ifAttached();
};
