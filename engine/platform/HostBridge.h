#pragma once
// Calls from the game to the host activity's static methods, by method name. The backend
// derives the signature from the call's shape: "()V", "(Ljava/lang/String;)V",
// "(Ljava/lang/String;...)V" or "()Z". A method the host lacks makes the call a no-op and a
// query answer false. The JNI backend lives with the Android entry; the recording backend
// (RecordingHostBridge) serves tests and the desktop host.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class HostBridge {
  public:
    virtual ~HostBridge() = default;

    virtual void callVoid(const char* method) = 0;
    virtual void callVoidString(const char* method, const std::string& arg) = 0;
    virtual void callVoidStrings(const char* method, const std::vector<std::string>& args) = 0;
    virtual bool callBool(const char* method) = 0;

    // Installs the backend every call goes through (null puts back a plain recording one).
    // Install it at start-up, before calls start; the previous backend is destroyed.
    static void set(std::unique_ptr<HostBridge> bridge);
    // The installed backend; a recording backend when none was installed.
    static HostBridge& get();
};

} // namespace engine
