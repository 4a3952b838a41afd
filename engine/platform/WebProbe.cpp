#include "engine/platform/WebProbe.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

namespace engine {
// In the browser the page cannot make a plain request of its own to any
// address; the browser's online flag answers at once.
bool WebProbe::Reachable(const std::string&, double) {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}
}  // namespace engine
#else
#include <curl/curl.h>

#include <mutex>

namespace engine {
namespace {
size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }
}  // namespace

bool WebProbe::Reachable(const std::string& url, double timeoutSeconds) {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    long ms = static_cast<long>(timeoutSeconds * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Only web schemes: the address is a setting and must not open files.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK && status > 0;
}

}  // namespace engine
#endif
