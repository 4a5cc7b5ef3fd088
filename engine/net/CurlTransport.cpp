#include "engine/net/CurlTransport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>

namespace engine {

namespace {
struct Transfer {
    std::vector<char>* body = nullptr;
    size_t maxBytes = 0;
    bool overLimit = false;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (n > t->maxBytes - t->body->size()) {
        t->overLimit = true;
        return 0; // anything but n aborts the transfer
    }
    t->body->insert(t->body->end(), data, data + n);
    return n;
}

// Runs the transfer in short slices so a shutdown does not wait for a stalled server.
CURLcode perform(CURL* easy, const std::atomic<bool>& cancel) {
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (running && !cancel.load()) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running)
            curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
            result = msg->data.result;
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}

std::string detail(const char* errorBuffer, CURLcode code) {
    return errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
}
} // namespace

CurlTransport::CurlTransport() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlTransport::fetch(const HttpRequest& request, const HttpLimits& limits,
                                  const std::atomic<bool>& cancel) {
    HttpResponse response;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        response.error = "cannot start a transfer";
        return response;
    }
    Transfer transfer;
    transfer.body = &response.body;
    transfer.maxBytes = request.maxBytes;
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    // Refuses early when the server announces a larger body; 0 would mean "no limit".
    if (request.maxBytes > 0)
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));

    CURLcode result = perform(h, cancel);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.code);

    const std::string limit = std::to_string(request.maxBytes);
    switch (result) {
    case CURLE_OK:
        response.succeeded = response.code >= 200 && response.code < 300;
        if (!response.succeeded)
            response.error = "HTTP status " + std::to_string(response.code);
        return response;
    case CURLE_OPERATION_TIMEDOUT:
        response.error = "timed out: " + detail(errorBuffer, result);
        break;
    case CURLE_FILESIZE_EXCEEDED:
        response.error = "response body larger than " + limit + " bytes";
        break;
    case CURLE_WRITE_ERROR:
        response.error = transfer.overLimit ? "response body larger than " + limit + " bytes"
                                            : "write failed: " + detail(errorBuffer, result);
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        response.error = "more than " + std::to_string(limits.maxRedirects) + " redirects";
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The first URL was checked before the transfer, so this is where a redirect led.
        response.error =
            "redirect to a scheme other than http or https refused: " + detail(errorBuffer, result);
        break;
    case CURLE_PARTIAL_FILE:
        response.error = "response body truncated: " + detail(errorBuffer, result);
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        response.error = "cancelled";
        break;
    default:
        response.error = detail(errorBuffer, result);
        break;
    }
    // A failed transfer hands over no partial body.
    response.body.clear();
    return response;
}

} // namespace engine
