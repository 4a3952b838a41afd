#include "engine/net/Http.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Why a request is not sent, empty when it may be.
std::string Refusal(const HttpRequest& r) {
    const std::string url = Lower(r.url.substr(0, 8));
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        return "only http and https addresses are taken";
    if (r.url.find_first_of(std::string("\r\n\0 ", 4)) != std::string::npos) return "the address holds spaces or line breaks";
    static const char* const methods[] = {"GET", "POST", "PUT", "DELETE"};
    if (std::none_of(std::begin(methods), std::end(methods), [&](const char* m) { return r.method == m; }))
        return "the method must be GET, POST, PUT or DELETE";
    for (const auto& [name, value] : r.headers) {
        // A line break would start a header (or a request) of its own.
        if (name.empty() || name.find_first_of(std::string(":\r\n\0 ", 5)) != std::string::npos ||
            value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            return "a header's name or value is malformed";
    }
    return {};
}

// What finished requests hand to the main thread: written by the worker (or
// the page's callbacks), taken by Pump. Never freed, as the queue and the
// completions below: a request made late at exit still finds them.
struct Finished {
    Http::Id id;
    HttpResponse response;
};
struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Finished> finished;
};
Inbox& TheInbox() {
    static Inbox* inbox = new Inbox;
    return *inbox;
}

void Deliver(Http::Id id, HttpResponse response) {
    Inbox& in = TheInbox();
    {
        std::lock_guard<std::mutex> lock(in.mutex);
        in.finished.push_back(Finished{id, std::move(response)});
    }
    in.arrived.notify_all();
}

// The request's time-out, within a millisecond and a day (not a number: at once).
double TimeoutSeconds(const HttpRequest& r) {
    return r.timeoutSeconds > 0.001 ? std::min(r.timeoutSeconds, 86400.0) : 0.001;
}

HttpResponse Failure(std::string why) {
    HttpResponse r;
    r.error = std::move(why);
    return r;
}

// The main thread's side: whose completion each request is.
std::unordered_map<Http::Id, Http::Done>& Callers() {
    static auto* callers = new std::unordered_map<Http::Id, Http::Done>;
    return *callers;
}
Http::Id nextId = 1;
bool hookInstalled = false;

}  // namespace

std::string HttpResponse::Header(const std::string& name) const {
    const std::string want = Lower(name);
    for (const auto& [n, v] : headers)
        if (Lower(n) == want) return v;
    return {};
}

}  // namespace engine

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstdlib>

// In the page the browser's fetch() does the work; its promise callbacks run
// between frames on the main thread and put the answer into the queue.
// Redirects are not followed ('manual'); the browser hides what they say, so
// one arrives as no answer. Only the headers the server exposes (CORS) show.
EM_JS(void, nabber_http_start, (double id, const char* method, const char* url, const char* headers,
                                const char* body, int bodyLength, double timeoutMs), {
  var http = Module["nabberHttp"] || (Module["nabberHttp"] = {});
  var m = UTF8ToString(method);
  var init = {method: m, headers: {}, redirect: "manual", credentials: "omit", cache: "no-store"};
  UTF8ToString(headers).split("\n").forEach(function(line) {
    var colon = line.indexOf(":");
    if (colon > 0) init.headers[line.substring(0, colon)] = line.substring(colon + 1);
  });
  if (m !== "GET") init.body = HEAPU8.slice(body, body + bodyLength);
  var controller = new AbortController();
  init.signal = controller.signal;
  var timedOut = false;
  var timer = setTimeout(function() { timedOut = true; controller.abort(); }, timeoutMs);
  http[id] = controller;
  var finish = function(status, lines, bytes, error) {
    clearTimeout(timer);
    if (http[id] !== controller) return;  // cancelled
    delete http[id];
    var enc = new TextEncoder();
    var put = function(data) {
      var p = Module["_nabber_http_alloc"](data.length);
      HEAPU8.set(data, p);  // the heap may have grown in the call: HEAPU8 read after it
      return p;
    };
    var h = enc.encode(lines), e = enc.encode(error);
    var hp = put(h), bp = put(bytes), ep = put(e);
    Module["_nabber_http_done"](id, status, hp, h.length, bp, bytes.length, ep, e.length);
  };
  fetch(UTF8ToString(url), init).then(function(response) {
    if (response.type === "opaqueredirect") {
      finish(0, "", new Uint8Array(0), "the server answered with a redirect, which is not followed");
      return;
    }
    return response.arrayBuffer().then(function(buffer) {
      var lines = "";
      response.headers.forEach(function(value, name) { lines += name + ":" + value + "\n"; });
      finish(response.status, lines, new Uint8Array(buffer), "");
    });
  }).catch(function(e) {
    finish(0, "", new Uint8Array(0),
           timedOut ? "no answer within " + timeoutMs / 1000 + " s" : "no answer: " + (e && e.message ? e.message : e));
  });
});

EM_JS(void, nabber_http_abort, (double id), {
  var http = Module["nabberHttp"] || {};
  var controller = http[id];
  if (controller) {
    delete http[id];
    controller.abort();
  }
});

extern "C" EMSCRIPTEN_KEEPALIVE void* nabber_http_alloc(int size) { return std::malloc(static_cast<size_t>(size) + 1); }

extern "C" EMSCRIPTEN_KEEPALIVE void nabber_http_done(double id, int status, char* headers, int headersLength, char* body,
                                                      int bodyLength, char* error, int errorLength) {
    engine::HttpResponse r;
    r.status = status;
    std::string lines(headers, static_cast<size_t>(headersLength));
    for (size_t at = 0; at < lines.size();) {
        size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        const size_t colon = lines.find(':', at);
        if (colon != std::string::npos && colon > at && colon < end)
            r.headers.emplace_back(engine::Lower(lines.substr(at, colon - at)), lines.substr(colon + 1, end - colon - 1));
        at = end + 1;
    }
    r.body.assign(body, static_cast<size_t>(bodyLength));
    r.error.assign(error, static_cast<size_t>(errorLength));
    std::free(headers);
    std::free(body);
    std::free(error);
    engine::Deliver(static_cast<engine::Http::Id>(id), std::move(r));
}

namespace engine {
namespace {

struct Backend {
    static void Start(Http::Id id, HttpRequest r) {
        std::string lines;
        for (const auto& [name, value] : r.headers) lines += name + ":" + value + "\n";
        const double ms = TimeoutSeconds(r) * 1000.0;
        nabber_http_start(static_cast<double>(id), r.method.c_str(), r.url.c_str(), lines.c_str(), r.body.data(),
                          static_cast<int>(r.body.size()), ms);
    }
    static void Abort(Http::Id id) { nabber_http_abort(static_cast<double>(id)); }
    // The page's callbacks run only once the frame has returned to the browser.
    static bool CanBlock() { return false; }
};

}  // namespace
}  // namespace engine
#else
#include <curl/curl.h>

#include <memory>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Requests on the wire at once; the rest wait their turn.
constexpr size_t kAtOnce = 4;
// An answer larger than this is dropped: no answer of our services comes near
// it, and a server must not be able to fill the memory.
constexpr size_t kMaxAnswerBytes = 32u << 20;

// One request on the worker thread.
struct Transfer {
    Http::Id id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    Transfer(Http::Id i, HttpRequest r) : id(i), request(std::move(r)) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

size_t OnBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * n;
    if (t->response.body.size() + bytes > kMaxAnswerBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer
    }
    t->response.body.append(data, bytes);
    return bytes;
}

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * n;
    std::string line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Each status line starts an answer's headers anew (after a 100 Continue).
    if (line.rfind("HTTP/", 0) == 0) {
        t->response.headers.clear();
        return bytes;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return bytes;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t") + 1);
    t->response.headers.emplace_back(Lower(line.substr(0, colon)), std::move(value));
    return bytes;
}

// Sets the handle up; empty when it is ready, else why not.
std::string Prepare(Transfer& t) {
    t.easy = curl_easy_init();
    if (!t.easy) return "the request could not be set up";
    CURL* e = t.easy;
    const HttpRequest& r = t.request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // The address may come from a setting: never files or other schemes,
    // and a redirect is handed back, not followed.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    const long ms = static_cast<long>(TimeoutSeconds(r) * 1000.0);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    if (r.method == "POST") curl_easy_setopt(e, CURLOPT_POST, 1L);
    else if (r.method != "GET") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    if (r.method == "POST" || r.method == "PUT" || !r.body.empty()) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    }
    for (const auto& [name, value] : r.headers) {
        // "Name;" is how curl sends a header with an empty value ("Name:" would drop it).
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headers = curl_slist_append(t.headers, line.c_str());
    }
    // A body goes at once, without waiting for a 100 Continue.
    t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    return {};
}

HttpResponse Finish(Transfer& t, CURLcode rc) {
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status > 0) {
            HttpResponse out = std::move(t.response);
            out.status = static_cast<int>(status);
            return out;
        }
        return Failure("the server gave no HTTP answer");
    }
    if (t.tooLarge) return Failure("the answer is larger than " + std::to_string(kMaxAnswerBytes >> 20) + " MiB");
    const std::string detail = t.error[0] ? t.error : curl_easy_strerror(rc);
    if (rc == CURLE_OPERATION_TIMEDOUT) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", t.request.timeoutSeconds);
        return Failure(std::string("no answer within ") + seconds + " s (" + detail + ")");
    }
    return Failure(detail);
}

// One thread drives every request through a curl multi handle.
class Worker {
public:
    void Start(Http::Id id, HttpRequest r) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopped_) {
            lock.unlock();
            Deliver(id, Failure("the program is ending"));
            return;
        }
        if (!thread_.joinable()) {
            static std::once_flag init;
            std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
            multi_ = curl_multi_init();
            if (!multi_) {
                lock.unlock();
                Deliver(id, Failure("web requests could not be set up"));
                return;
            }
            thread_ = std::thread([this] { Run(); });
        }
        inbox_.emplace_back(id, std::move(r));
        curl_multi_wakeup(multi_);
    }
    void Abort(Http::Id id) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!multi_ || stopped_) return;
        aborts_.push_back(id);
        curl_multi_wakeup(multi_);
    }
    // Ends what is under way (no completion) and the thread.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopped_) return;
            stopped_ = true;
            if (multi_) curl_multi_wakeup(multi_);
        }
        if (thread_.joinable()) thread_.join();
        if (multi_) curl_multi_cleanup(multi_);
        multi_ = nullptr;
        inbox_.clear();
    }

private:
    void Run() {
        std::deque<std::unique_ptr<Transfer>> queued;
        std::vector<std::unique_ptr<Transfer>> running;
        for (;;) {
            std::vector<Http::Id> aborts;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stopped_) break;
                for (auto& [id, r] : inbox_) queued.push_back(std::make_unique<Transfer>(id, std::move(r)));
                inbox_.clear();
                aborts.swap(aborts_);
            }
            for (Http::Id id : aborts) {
                auto same = [id](const std::unique_ptr<Transfer>& t) { return t->id == id; };
                queued.erase(std::remove_if(queued.begin(), queued.end(), same), queued.end());
                auto it = std::find_if(running.begin(), running.end(), same);
                if (it != running.end()) {
                    curl_multi_remove_handle(multi_, (*it)->easy);
                    running.erase(it);
                }
            }
            while (running.size() < kAtOnce && !queued.empty()) {
                std::unique_ptr<Transfer> t = std::move(queued.front());
                queued.pop_front();
                const std::string why = Prepare(*t);
                if (!why.empty() || curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
                    Deliver(t->id, Failure(why.empty() ? "the request could not be started" : why));
                    continue;
                }
                running.push_back(std::move(t));
            }
            int active = 0;
            curl_multi_perform(multi_, &active);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                CURL* easy = msg->easy_handle;
                const CURLcode rc = msg->data.result;
                auto it = std::find_if(running.begin(), running.end(),
                                       [easy](const std::unique_ptr<Transfer>& t) { return t->easy == easy; });
                if (it == running.end()) continue;
                curl_multi_remove_handle(multi_, easy);
                Deliver((*it)->id, Finish(**it, rc));
                running.erase(it);
            }
            // A place came free for a waiting request: start it without waiting.
            const int wait = running.size() < kAtOnce && !queued.empty() ? 0 : 1000;
            curl_multi_poll(multi_, nullptr, 0, wait, nullptr);
        }
        for (auto& t : running) curl_multi_remove_handle(multi_, t->easy);
    }

    std::mutex mutex_;
    std::deque<std::pair<Http::Id, HttpRequest>> inbox_;
    std::vector<Http::Id> aborts_;
    bool stopped_ = false;
    CURLM* multi_ = nullptr;
    std::thread thread_;
};

// Never freed, so nothing that runs late at exit finds it gone; the thread
// ends with the program's static objects.
Worker& TheWorker() {
    static Worker* worker = new Worker;
    return *worker;
}
struct StopAtExit {
    ~StopAtExit() { TheWorker().Stop(); }
} stopAtExit;

struct Backend {
    static void Start(Http::Id id, HttpRequest r) { TheWorker().Start(id, std::move(r)); }
    static void Abort(Http::Id id) { TheWorker().Abort(id); }
    static bool CanBlock() { return true; }
};

}  // namespace
}  // namespace engine
#endif

namespace engine {

Http::Id Http::Send(HttpRequest request, Done done) {
    if (!hookInstalled) {
        hookInstalled = true;
        Runtime::Get().AddEndOfFrameHook([] { Http::Pump(); });
    }
    const Id id = nextId++;
    Callers()[id] = std::move(done);
    const std::string refusal = Refusal(request);
    if (!refusal.empty()) Deliver(id, Failure(refusal));
    else Backend::Start(id, std::move(request));
    return id;
}

void Http::Cancel(Id id) {
    if (Callers().erase(id)) Backend::Abort(id);
}

void Http::Pump() {
    std::deque<Finished> ready;
    {
        Inbox& in = TheInbox();
        std::lock_guard<std::mutex> lock(in.mutex);
        ready.swap(in.finished);
    }
    for (Finished& f : ready) {
        auto it = Callers().find(f.id);
        if (it == Callers().end()) continue;  // cancelled
        Done done = std::move(it->second);
        Callers().erase(it);
        if (done) done(f.response);
    }
}

bool Http::Wait(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, seconds));
    for (;;) {
        Pump();
        if (Callers().empty()) return true;
        if (!Backend::CanBlock() || std::chrono::steady_clock::now() >= deadline) return false;
        Inbox& in = TheInbox();
        std::unique_lock<std::mutex> lock(in.mutex);
        in.arrived.wait_until(lock, deadline, [&] { return !in.finished.empty(); });
    }
}

size_t Http::Pending() { return Callers().size(); }

}  // namespace engine
