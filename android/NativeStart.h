#pragma once
// The native start entry: run once when the library is loaded into the host.
#include <jni.h>

extern "C" void kettlebrook_native_start(JNIEnv* env);
