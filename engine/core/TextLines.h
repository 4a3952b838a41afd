#pragma once
// Small helpers for the engine's and the game's line-based text files.
#include <string>
#include <vector>

namespace engine {

// Without spaces, tabs and carriage returns at either end.
std::string Trim(const std::string& s);

// The words between runs of whitespace.
std::vector<std::string> Words(const std::string& s);

// One entry per line, carriage returns dropped; a last line without its
// newline counts, an empty one after the last newline does not.
std::vector<std::string> Lines(const std::string& text);

}  // namespace engine
