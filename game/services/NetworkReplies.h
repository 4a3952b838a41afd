/*
 * Turns the server's answers into dates, JSON objects and log text. Bad input yields a fallback
 * value instead of an exception, so callers can test fields without guarding the parse itself.
 */
#pragma once
// What the network provider's files share about the server's answers.
#include <algorithm>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/platform/Clock.h"

namespace Oxlumen::Gaming::network {

using nlohmann::json;

inline void Info(const std::string& text) { engine::Log::Info("Game services: " + text); }
inline void Warn(const std::string& text) { engine::Log::Warning("Game services: " + text); }

// "2027-01-01T22:19:34Z" as the server writes it.
inline engine::DateTime ParseDate(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // All six numbers have to be read, and text after the seconds is ignored. A leap second passes
    // the range check and is lowered, so 23:59:60 becomes 23:59:59.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) == 6 && y >= 1 && mo >= 1 &&
        mo <= 12 && d >= 1 && d <= 31 && h < 24 && mi < 60 && s < 61)
        return engine::DateTime::FromParts(y, mo, d, h, mi, std::min(s, 59));
    return engine::DateTime::MinValue();
}

// What the server said, for the log (never the request's headers).
inline std::string Why(const engine::HttpResponse& r) {
    if (!r.answered()) return r.error.empty() ? "no answer" : r.error;
    // With exceptions off, a bad body parses to a discarded value, which is not an object, so the
    // text stays at the bare status.
    auto j = json::parse(r.body, nullptr, false);
    std::string said = j.is_object() && j.contains("error") && j["error"].is_string() ? j["error"].get<std::string>() : "";
    return "status " + std::to_string(r.status) + (said.empty() ? "" : " (" + said + ")");
}

inline json Body(const engine::HttpResponse& r) {
    auto j = json::parse(r.body, nullptr, false);
    return j.is_discarded() || !j.is_object() ? json::object() : j;
}

}  // namespace Oxlumen::Gaming::network
