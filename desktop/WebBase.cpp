/*
 * Keeps a run-time web address behind a mutex and hands each new one to the web client; while it
 * is empty, the built-in address is reported.
 */
#include "desktop/WebBase.h"

#include <mutex>

#include "alerts/CrossPromoWebClient.h"
#include "shell/BuildSettings.h"

namespace desktop {

namespace {
std::mutex mutex;
std::string override_;
} // namespace

void setWebBaseUrl(const std::string& url) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        override_ = url;
    }
    CrossPromoWebClient::setBaseUrl(url);
}

std::string webBaseUrl() {
    std::lock_guard<std::mutex> lock(mutex);
    return override_.empty() ? std::string(crossPromoBaseUrl) : override_;
}

} // namespace desktop
