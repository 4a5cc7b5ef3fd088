#pragma once
// Calls that the host (desktop program or device) carries out: the message box and opening a
// link. Both are recorded; the installed handler decides what actually happens.
#include <functional>
#include <mutex>
#include <string>

namespace engine {

class Platform {
  public:
    using MessageBoxHandler = std::function<void(const std::string& title, const std::string& text)>;
    using OpenUrlHandler = std::function<void(const std::string& url)>;

    static Platform& instance();

    // Records "message_box" {title, text}, then runs the handler (if any).
    void messageBox(const std::string& text, const std::string& title);
    // Only http and https links are handed on: records "open_url" {url} and runs the handler.
    // Anything else is logged and refused (false).
    bool openUrl(const std::string& url);

    // An empty function means "record only".
    void setMessageBoxHandler(MessageBoxHandler handler);
    void setOpenUrlHandler(OpenUrlHandler handler);

  private:
    std::mutex mutex_;
    MessageBoxHandler messageBoxHandler_;
    OpenUrlHandler openUrlHandler_;
};

} // namespace engine
