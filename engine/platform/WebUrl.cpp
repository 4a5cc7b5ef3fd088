/*
 * Accepts or rejects a URL by running it through libcurl's own parser and then looking at the
 * parts it yields. The size and NUL checks come before parsing, the scheme and host checks after
 * it. The first failing check ends the run, and its reason goes to the caller if one was asked
 * for.
 */
#include "engine/platform/WebUrl.h"

#include <curl/curl.h>
#include <strings.h>

#include <memory>

namespace engine {

namespace {
bool fail(std::string* why, const std::string& text) {
    if (why)
        *why = text;
    return false;
}
} // namespace

bool isWebUrl(const std::string& url, std::string* why) {
    if (url.size() > kMaxWebUrlBytes)
        return fail(why, "URL longer than " + std::to_string(kMaxWebUrlBytes) + " bytes");
    // The parser gets a C string, which ends at the first NUL, so without this check only the text
    // before it would be judged.
    if (url.find('\0') != std::string::npos)
        return fail(why, "URL contains a NUL byte");
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    if (!parsed)
        return fail(why, "out of memory");
    if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return fail(why, "malformed URL");
    char* scheme = nullptr;
    // The scheme is compared without regard to case, so "HTTPS" passes as well as "https".
    bool web = curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme &&
               (strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0);
    curl_free(scheme);
    if (!web)
        return fail(why, "only http and https URLs are allowed");
    char* host = nullptr;
    bool hasHost = curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
    curl_free(host);
    if (!hasHost)
        return fail(why, "URL has no host");
    return true;
}

} // namespace engine
