/*
 * Passes message boxes and links from the game to replaceable host handlers, recording each
 * request first. The handlers share one mutex, which is held only while a handler is copied or
 * replaced. A link must pass isWebUrl before it is recorded or handed on.
 */
#include "engine/platform/Platform.h"

#include "engine/platform/Log.h"
#include "engine/platform/Recorder.h"
#include "engine/platform/WebUrl.h"

namespace engine {

Platform& Platform::instance() {
    static Platform platform;
    return platform;
}

void Platform::messageBox(const std::string& text, const std::string& title) {
    Recorder::instance().record("message_box", {{"title", title}, {"text", text}});
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Called through a copy, outside the lock, so the handler may install another one without
        // deadlocking.
        handler = messageBoxHandler_;
    }
    if (handler)
        handler(title, text);
}

bool Platform::openUrl(const std::string& url) {
    std::string why;
    if (!isWebUrl(url, &why)) {
        // The address itself is not logged: it may be long or hold anything.
        logPrint(LogPriority::Warn, "platform", "refused to open a link: %s", why.c_str());
        return false;
    }
    Recorder::instance().record("open_url", {{"url", url}});
    OpenUrlHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        handler = openUrlHandler_;
    }
    if (handler)
        handler(url);
    // True means the link was accepted, even when no handler is installed to open it.
    return true;
}

void Platform::setMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    messageBoxHandler_ = std::move(handler);
}

void Platform::setOpenUrlHandler(OpenUrlHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    openUrlHandler_ = std::move(handler);
}

} // namespace engine
