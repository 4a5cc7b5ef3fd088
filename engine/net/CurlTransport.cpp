/*
 * Runs HTTP transfers on one libcurl multi handle. start() configures an easy handle and adds it,
 * run() drives all of them and hands back those that ended, and cancel() drops one without a
 * result. A transfer that cannot start is reported by the next run(), so the caller gets failures
 * by the same path as results. There is no locking here: wake() may come from another thread, but
 * the other calls must not overlap.
 */
#include "engine/net/CurlTransport.h"

#include <curl/curl.h>

#include <mutex>
#include <string>

namespace engine {

// libcurl keeps raw pointers to this object and its error buffer, so its address must not change
// while the handle lives; the map therefore holds it by unique_ptr.
struct CurlTransport::Transfer {
    Id id = 0;
    CURL* easy = nullptr;
    HttpResponse response;
    size_t maxBytes = 0;
    long maxRedirects = 0;
    bool overLimit = false;
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    static size_t onWrite(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // The body never exceeds maxBytes, so the subtraction cannot wrap. Comparing with the room
        // left also avoids overflow in a sum: with a limit of 10 and 8 stored, a block of 3 is
        // refused whole.
        if (n > t->maxBytes - t->response.body.size()) {
            t->overLimit = true;
            return 0; // anything but n aborts the transfer
        }
        t->response.body.insert(t->response.body.end(), data, data + n);
        return n;
    }

    std::string detail(CURLcode code) const {
        // The buffer has the more specific text, but libcurl may leave it empty.
        return errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
    }

    // The response as the caller sees it, once libcurl is done with the transfer.
    HttpResponse outcome(CURLcode result) {
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.code);
        const std::string limit = std::to_string(maxBytes);
        switch (result) {
        // libcurl reports OK for any complete exchange, so the status decides: a 404 is a failure
        // here but keeps its body, unlike the failures below.
        case CURLE_OK:
            response.succeeded = response.code >= 200 && response.code < 300;
            if (!response.succeeded)
                response.error = "HTTP status " + std::to_string(response.code);
            return std::move(response);
        case CURLE_OPERATION_TIMEDOUT:
            response.error = "timed out: " + detail(result);
            break;
        case CURLE_FILESIZE_EXCEEDED:
            response.error = "response body larger than " + limit + " bytes";
            break;
        // onWrite() causes this code itself when it refuses a block, and overLimit tells that from
        // other write errors.
        case CURLE_WRITE_ERROR:
            response.error = overLimit ? "response body larger than " + limit + " bytes"
                                       : "write failed: " + detail(result);
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            response.error = "more than " + std::to_string(maxRedirects) + " redirects";
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
            // The first URL was checked before the transfer, so this is where a redirect led.
            response.error = "redirect to a scheme other than http or https refused: " + detail(result);
            break;
        case CURLE_PARTIAL_FILE:
            response.error = "response body truncated: " + detail(result);
            break;
        default:
            response.error = detail(result);
            break;
        }
        // A failed transfer hands over no partial body.
        response.body.clear();
        return std::move(response);
    }
};

CurlTransport::CurlTransport() {
    static std::once_flag once;
    // Global setup has to run once per process, however many transports are made and on whichever
    // threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

CurlTransport::~CurlTransport() {
    // end() erases the entry, which moves the loop on. Easy handles must leave the multi handle
    // before it is cleaned up.
    while (!transfers_.empty())
        end(*transfers_.begin()->second);
    if (multi_)
        curl_multi_cleanup(multi_);
}

void CurlTransport::start(Id id, const HttpRequest& request, const HttpLimits& limits) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->maxBytes = request.maxBytes;
    transfer->maxRedirects = limits.maxRedirects;
    CURL* h = multi_ ? curl_easy_init() : nullptr;
    // Also taken when the constructor got no multi handle, so transfers_ has entries only while
    // multi_ is valid.
    if (!h) {
        Finished failed{id, {}};
        failed.response.error = "cannot start a transfer";
        unstarted_.push_back(std::move(failed));
        return;
    }
    transfer->easy = h;
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // A transfer cancelled while its name lookup runs leaves the lookup behind instead of waiting
    // for it, so a shutdown stays prompt without a network.
    curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, transfer.get());
    // Lets collect() get from a finished easy handle back to its Transfer.
    curl_easy_setopt(h, CURLOPT_PRIVATE, transfer.get());
    // Refuses early when the server announces a larger body; 0 would mean "no limit".
    if (request.maxBytes > 0)
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));

    CURLMcode added = curl_multi_add_handle(multi_, h);
    if (added != CURLM_OK) {
        // The handle never joined multi_, so it is freed directly instead of through end(), and
        // the Transfer goes with this scope.
        curl_easy_cleanup(h);
        Finished failed{id, {}};
        failed.response.error = std::string("cannot start a transfer: ") + curl_multi_strerror(added);
        unstarted_.push_back(std::move(failed));
        return;
    }
    transfers_[id] = std::move(transfer);
}

// An unknown or already finished id does nothing. A failed start that is still waiting to be
// reported is dropped as well.
void CurlTransport::cancel(Id id) {
    auto it = transfers_.find(id);
    if (it != transfers_.end())
        end(*it->second);
    std::erase_if(unstarted_, [id](const Finished& f) { return f.id == id; });
}

std::vector<HttpTransport::Finished> CurlTransport::run(int waitMs) {
    std::vector<Finished> finished;
    // The swap takes over the failed starts and empties the list, so each is reported once.
    finished.swap(unstarted_);
    if (!multi_)
        return finished;
    int running = 0;
    CURLMcode code = curl_multi_perform(multi_, &running);
    if (code == CURLM_OK) {
        collect(finished);
        // Returns before the poll, so a result already at hand is not held back for up to waitMs.
        if (!finished.empty())
            return finished;
        // Sleeps until there is network activity, a wake() or the end of waitMs; the second
        // perform then handles what arrived.
        code = curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr);
    }
    if (code == CURLM_OK)
        code = curl_multi_perform(multi_, &running);
    if (code != CURLM_OK) {
        // An error of the multi handle concerns all transfers, so each one is failed and none is
        // left without an answer.
        failAll(std::string("transfer failed: ") + curl_multi_strerror(code), finished);
        return finished;
    }
    collect(finished);
    return finished;
}

void CurlTransport::wake() {
    // curl_multi_wakeup may be called from another thread while the multi handle is being polled.
    if (multi_)
        curl_multi_wakeup(multi_);
}

void CurlTransport::collect(std::vector<Finished>& finished) {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (!transfer)
            continue;
        // msg belongs to the handle and dies with it, so its result is read first.
        CURLcode result = msg->data.result;
        // The outcome is taken before end(), which frees both the easy handle and the Transfer.
        finished.push_back({transfer->id, transfer->outcome(result)});
        end(*transfer);
    }
}

void CurlTransport::failAll(const std::string& error, std::vector<Finished>& finished) {
    while (!transfers_.empty()) {
        Finished failed{transfers_.begin()->first, {}};
        failed.response.error = error;
        finished.push_back(std::move(failed));
        end(*transfers_.begin()->second);
    }
}

// The easy handle leaves the multi handle before it is freed, and the Transfer goes last because
// libcurl points into it. The reference is dead on return.
void CurlTransport::end(Transfer& transfer) {
    curl_multi_remove_handle(multi_, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfers_.erase(transfer.id); // destroys transfer
}

} // namespace engine
