/*
 * Reads the server's settings from a text file of key = value lines into a Config. Each line is
 * trimmed, split and handed to the function stored under its key, which converts the value and
 * writes the field. The converters throw invalid_argument without knowing where they are;
 * ReadConfig adds the file, line and key. Settings left out keep the defaults of Config, and rules
 * that span several settings are checked once the whole file is read.
 */
#include "Config.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace server {
namespace {

// Dropping \r as well lets files with Windows line ends read the same.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

template <class T>
T Number(const std::string& v, T lo, T hi) {
    T out{};
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // The number must fill the whole text: "80x" stops early at the x and is refused, as is an
    // empty value. Both bounds are allowed.
    if (ec != std::errc() || end != v.data() + v.size() || out < lo || out > hi)
        throw std::invalid_argument("expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return out;
}

std::vector<std::string> List(const std::string& v) {
    std::vector<std::string> out;
    std::stringstream ss(v);
    std::string item;
    // Empty items are dropped, so "a, ,b," gives just a and b.
    while (std::getline(ss, item, ','))
        if (!(item = Trim(item)).empty()) out.push_back(item);
    return out;
}

// A page's origin as a browser sends it: scheme, host and maybe a port, no
// path (a trailing slash would never match and silently allow nothing).
std::vector<std::string> Origins(const std::string& v) {
    std::vector<std::string> out = List(v);
    for (const std::string& o : out) {
        const size_t scheme = o.find("://");
        // The prefix is tested first, so scheme is a real position by the time it is used. The
        // length test refuses a scheme without a host, and refusing * means there is no wildcard.
        const bool ok = (o.rfind("http://", 0) == 0 || o.rfind("https://", 0) == 0) && o.size() > scheme + 3 &&
                        o.find_first_of("/?#* ", scheme + 3) == std::string::npos;
        if (!ok) throw std::invalid_argument("\"" + o + "\" is not an origin (http[s]://host[:port], no path)");
    }
    return out;
}

}  // namespace

Config ReadConfig(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the settings file " + path);
    Config c;
    // The functions write into the local c by reference, so this map must not outlive the call. A
    // new setting needs an entry here, or its line is refused as unknown.
    const std::map<std::string, std::function<void(const std::string&)>> keys = {
        {"listen", [&](const std::string& v) { c.listen = v; }},
        {"port", [&](const std::string& v) { c.port = Number<int>(v, 0, 65535); }},
        {"database", [&](const std::string& v) { c.database = v; }},
        {"database_connections", [&](const std::string& v) { c.databaseConnections = Number<int>(v, 1, 256); }},
        {"threads", [&](const std::string& v) { c.threads = Number<int>(v, 1, 1024); }},
        {"rate_per_second", [&](const std::string& v) { c.ratePerSecond = Number<double>(v, 0.01, 1e6); }},
        {"rate_burst", [&](const std::string& v) { c.rateBurst = Number<double>(v, 1, 1e6); }},
        {"anonymous_per_second", [&](const std::string& v) { c.anonymousPerSecond = Number<double>(v, 0.01, 1e6); }},
        {"anonymous_burst", [&](const std::string& v) { c.anonymousBurst = Number<double>(v, 1, 1e6); }},
        {"link_code_seconds", [&](const std::string& v) { c.linkCodeSeconds = Number<int>(v, 1, 86400); }},
        {"trust_forwarded_for",
         [&](const std::string& v) {
             if (v != "true" && v != "false") throw std::invalid_argument("expected true or false");
             c.trustForwardedFor = v == "true";
         }},
        {"assets", [&](const std::string& v) { c.assets = v; }},
        {"tls_cert", [&](const std::string& v) { c.tlsCert = v; }},
        {"tls_key", [&](const std::string& v) { c.tlsKey = v; }},
        {"boards", [&](const std::string& v) { c.boards = List(v); }},
        {"allowed_origins", [&](const std::string& v) { c.allowedOrigins = Origins(v); }},
    };
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = Trim(line);
        // A # starts a comment only at the start of a line; later in the line it is part of the
        // value.
        if (t.empty() || t[0] == '#') continue;
        // Only the first = splits the line, so a value may hold more of them: "database = host=db
        // user=x" gives the value "host=db user=x".
        const size_t eq = t.find('=');
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (eq == std::string::npos) throw std::runtime_error(where + "expected key = value");
        const std::string key = Trim(t.substr(0, eq)), value = Trim(t.substr(eq + 1));
        auto it = keys.find(key);
        if (it == keys.end()) throw std::runtime_error(where + "unknown setting \"" + key + "\"");
        try {
            // A key given twice is no error; the later line replaces the earlier value.
            it->second(value);
        } catch (const std::invalid_argument& e) {
            throw std::runtime_error(where + key + ": " + e.what());
        }
    }
    if (c.database.empty()) throw std::runtime_error(path + ": no database connection string (database = ...)");
    // Both or neither: the test compares whether each is empty. It waits until here because the
    // two may come in either order.
    if (c.tlsCert.empty() != c.tlsKey.empty()) throw std::runtime_error(path + ": tls_cert and tls_key go together");
    return c;
}

}  // namespace server
