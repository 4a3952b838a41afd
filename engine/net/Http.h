#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// One web request. Only http and https addresses are taken: the address may
// come from a setting and must not open files or other schemes.
struct HttpRequest {
    std::string method = "GET";  // GET, POST, PUT, DELETE
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeoutSeconds = 10.0;
};

// What came back. status 0: no answer (refused, unreachable, timed out,
// cancelled); error says why in words for the log.
struct HttpResponse {
    int status = 0;
    std::string error;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;

    bool answered() const { return status != 0; }
    // The first header of that name (any case), empty when missing.
    std::string Header(const std::string& name) const;
};

// Requests that never hold up a frame: natively they run on a worker thread
// (libcurl), in the browser through the page's fetch. Every completion is
// called on the main thread, from Pump, never inside Send, exactly once.
class Http {
public:
    using Id = uint64_t;
    using Done = std::function<void(const HttpResponse&)>;

    static Id Send(HttpRequest request, Done done);
    // Drops the completion of a request still under way (the request may
    // still reach the server).
    static void Cancel(Id id);
    // Calls the completions of the requests that have finished. The frame
    // calls it once a frame (an end-of-frame hook installed by the first Send).
    static void Pump();
    // Pumps until no request is under way or seconds have passed; true when
    // none is left. For moments before the first frame, tools and tests.
    // In the browser it pumps once: the page's answers arrive only between frames.
    static bool Wait(double seconds);
    // Requests under way (not yet delivered).
    static size_t Pending();
};

}  // namespace engine
