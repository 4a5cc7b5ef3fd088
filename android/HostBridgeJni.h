#pragma once
// The host bridge over JNI: each call looks the host activity's static method up afresh by
// name and signature and runs it on the calling thread (attached if need be). A missing class
// or method is a silent no-op (a query answers false); a Java exception is cleared.
#include <jni.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/HostBridge.h"

class HostBridgeJni : public engine::HostBridge {
  public:
    // activityClass: a global reference to the class found at load time, or null to look the
    // class up by path at each call until it is found. The bridge owns the global reference.
    HostBridgeJni(std::string classPath, jclass activityClass);
    ~HostBridgeJni() override;
    HostBridgeJni(const HostBridgeJni&) = delete;
    HostBridgeJni& operator=(const HostBridgeJni&) = delete;

    void callVoid(const char* method) override;
    void callVoidString(const char* method, const std::string& arg) override;
    void callVoidStrings(const char* method, const std::vector<std::string>& args) override;
    bool callBool(const char* method) override;

  private:
    jclass activityClass(JNIEnv* env);
    jmethodID lookUp(JNIEnv* env, jclass cls, const char* method, const std::string& signature);
    void callWithStrings(const char* method, const std::vector<std::string>& args);
    void afterCall(JNIEnv* env, const char* method);

    std::string classPath_;
    std::mutex mutex_;
    jclass class_ = nullptr;
};
