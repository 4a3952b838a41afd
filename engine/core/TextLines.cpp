/*
 * Splits text into lines and words and strips blanks from string ends; the functions share no
 * state.
 */
#include "engine/core/TextLines.h"

#include <sstream>

namespace engine {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    // Only blanks or empty: without this exit, substr(npos) would throw.
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        // Pushed even when empty, so blank lines keep their place.
        if (c == '\n') { lines.push_back(cur); cur.clear(); }
        else if (c != '\r') cur += c;
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

}  // namespace engine
