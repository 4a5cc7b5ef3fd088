#pragma once
// Java strings from C++ byte strings. JNI's own conversion takes "modified UTF-8" and
// misreads embedded NULs and four-byte sequences, so anything beyond plain ASCII goes
// through new String(bytes, UTF_8), which also replaces invalid bytes instead of failing.
#include <jni.h>

#include <string>

class JniString {
  public:
    JniString() = delete;

    // Captures the classes it needs (call where FindClass works, e.g. JNI_OnLoad).
    static bool init(JNIEnv* env);
    static void release(JNIEnv* env);

    // A new local reference, or null (nothing left pending) when the text cannot be converted.
    static jstring make(JNIEnv* env, const std::string& text);
};
