/*
 * Runs web requests on worker threads and hands their answers back to the main thread. Send files
 * the callback under a new id and starts a worker, which blocks in libcurl and then puts its
 * answer in a list guarded by a mutex. Pump empties that list and calls the callbacks still on
 * file, so cancelling is just removing a callback. The callback map and the thread list have no
 * lock, so Send, Cancel, Pump, Wait and Pending belong on one thread.
 */
#include "engine/net/Http.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"

#if !defined(__EMSCRIPTEN__)
#include <curl/curl.h>
#endif

namespace engine {

std::string HttpResponse::Header(const std::string& name) const {
    // Only the wanted name is lowered, since CollectHeader already stored the others in lower
    // case.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (auto& [k, v] : headers)
        if (k == lower) return v;
    return {};
}

namespace {

bool WebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// Finished answers wait here for the main thread.
struct Shared {
    std::mutex mutex;
    std::vector<std::pair<Http::Id, HttpResponse>> finished;
    int running = 0;
};

struct State {
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::map<Http::Id, Http::Done> waiting;  // main thread only
    std::vector<std::thread> threads;
    Http::Id next = 1;
    bool hooked = false;
    // Destroying a joinable std::thread ends the program, so exit waits here for requests still
    // running, each bounded by its timeout.
    ~State() {
        for (auto& t : threads)
            if (t.joinable()) t.join();
    }
};

State& TheState() {
    static State s;
    return s;
}

#if !defined(__EMSCRIPTEN__)
size_t Collect(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// libcurl calls this once per header line: "Content-Type: text/html\r\n" is stored as
// "content-type" and "text/html". A status line has no colon, so it stores nothing.
size_t CollectHeader(char* data, size_t size, size_t n, void* out) {
    std::string line(data, size * n);
    auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(out);
    if (line.rfind("HTTP/", 0) == 0) headers->clear();  // a new answer (after a 100 Continue)
    auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string key = line.substr(0, colon), value = line.substr(colon + 1);
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        value.erase(0, value.find_first_not_of(" \t"));
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.pop_back();
        headers->emplace_back(key, value);
    }
    // Any other count would make libcurl abort the transfer.
    return size * n;
}

HttpResponse Perform(const HttpRequest& request) {
    static std::once_flag init;
    // Several workers may get here at once; the global setup must run once and be complete before
    // any handle is made.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "no web request could be made";
        return response;
    }
    // At least 100 ms: libcurl reads a total timeout of 0 as no limit. The default 10.0 gives
    // 10000.
    long ms = static_cast<long>(std::max(0.1, request.timeoutSeconds) * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "GET") curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    if (request.method != "GET" && request.method != "DELETE") {
        // libcurl keeps this pointer without copying, so request must outlive the transfer; the
        // worker's lambda holds it.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_slist* list = nullptr;
    for (auto& [k, v] : request.headers) list = curl_slist_append(list, (k + ": " + v).c_str());
    // A name with no value removes libcurl's own Expect header, so a large body is sent without
    // waiting for a 100 Continue.
    list = curl_slist_append(list, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    // Timeouts must not use signals, which are unsafe with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A redirect comes back as the answer itself, with its 3xx status and location header.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
    CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
    } else {
        response.error = curl_easy_strerror(rc);
        // A transfer that broke off may have left partial data; status stays 0, so answered() is
        // false.
        response.body.clear();
        response.headers.clear();
    }
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return response;
}
#endif

}  // namespace

Http::Id Http::Send(HttpRequest request, Done done) {
    State& s = TheState();
    Id id = s.next++;
    s.waiting[id] = std::move(done);
    if (!s.hooked) {
        s.hooked = true;
        Runtime::Get().AddEndOfFrameHook([] { Pump(); });
    }
    auto shared = s.shared;
    if (!WebAddress(request.url)) {
        HttpResponse r;
        r.error = "only http and https addresses are requested";
        // Even a refused address is queued, so its callback waits for Pump like any other.
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->finished.emplace_back(id, std::move(r));
        return id;
    }
#if defined(__EMSCRIPTEN__)
    HttpResponse r;
    r.error = "web requests are not available in this build";
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->finished.emplace_back(id, std::move(r));
#else
    // One worker per request; Pump joins them once all have ended.
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        // Counted before the thread starts, so Pump can't see zero and block joining a worker that
        // has yet to do its request.
        ++shared->running;
    }
    s.threads.emplace_back([shared, id, request = std::move(request)] {
        HttpResponse r = Perform(request);
        std::lock_guard<std::mutex> lock(shared->mutex);
        // The answer and the count change under one lock, so a count of zero means every answer is
        // already queued.
        shared->finished.emplace_back(id, std::move(r));
        --shared->running;
    });
#endif
    return id;
}

void Http::Cancel(Id id) { TheState().waiting.erase(id); }

void Http::Pump() {
    State& s = TheState();
    std::vector<std::pair<Id, HttpResponse>> done;
    bool idle = false;
    {
        std::lock_guard<std::mutex> lock(s.shared->mutex);
        // Swapping keeps the lock short and lets callbacks run without it.
        done.swap(s.shared->finished);
        idle = s.shared->running == 0;
    }
    if (idle && !s.threads.empty()) {
        // Every worker has finished: joining costs nothing now.
        for (auto& t : s.threads)
            if (t.joinable()) t.join();
        s.threads.clear();
    }
    if (done.empty()) return;
    for (auto& [id, response] : done) {
        auto it = s.waiting.find(id);
        if (it == s.waiting.end()) continue;  // cancelled
        // Taken out of the map before the call, because the callback may itself call Send or
        // Cancel.
        Done callback = std::move(it->second);
        s.waiting.erase(it);
        if (callback) callback(response);
    }
}

bool Http::Wait(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Pumps before checking the clock, so even zero seconds delivers what has already
        // finished.
        Pump();
        if (Pending() == 0) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

size_t Http::Pending() { return TheState().waiting.size(); }

}  // namespace engine
