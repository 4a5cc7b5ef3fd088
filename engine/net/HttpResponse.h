#pragma once
#include <any>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
    bool succeeded = false; // transfer completed and the code is 2xx
    long code = 0;          // HTTP status; 0 when no response arrived
    std::string error;      // empty on success
    std::vector<char> body; // empty after a transfer failure (timeout, truncation, limit)
    std::string url;        // as requested
    std::string tag;
    std::any prepared; // what the request's prepare step made, if it had one and it ran
};

} // namespace engine
