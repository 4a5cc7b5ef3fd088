#pragma once
// Owns one JNI local reference and deletes it when it goes out of scope: threads the bridge
// attached itself never return to Java, so a forgotten local reference would never be freed.
#include <jni.h>

#include <utility>

template <typename T> class JniLocalRef {
  public:
    JniLocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~JniLocalRef() {
        if (ref_)
            env_->DeleteLocalRef(ref_);
    }
    JniLocalRef(JniLocalRef&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
    JniLocalRef(const JniLocalRef&) = delete;
    JniLocalRef& operator=(const JniLocalRef&) = delete;
    JniLocalRef& operator=(JniLocalRef&&) = delete;

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

  private:
    JNIEnv* env_;
    T ref_;
};
