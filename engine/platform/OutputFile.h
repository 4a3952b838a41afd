#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// Files the player names on the command line (a screenshot, a recording, the
// frame times) are written only as regular files: a device, a FIFO or a folder
// at the path is refused and left as it is, never replaced.
class OutputFile {
public:
    // Whether path can take a new file: its folder exists and nothing but a
    // regular file is there. Checked before a run so it is not played for nothing.
    static bool CheckPath(const std::string& path, std::string* error = nullptr);
    // Writes the whole file at once through Storage's atomic replace (a link
    // to a file is followed and stays); a failed write leaves the old file.
    static bool Write(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    static bool Write(const std::string& path, const std::string& text, std::string* error = nullptr);
    // The picture as PNG bytes.
    static bool EncodePng(SDL_Surface* surface, std::vector<uint8_t>& out, std::string* error = nullptr);
};

}  // namespace engine
