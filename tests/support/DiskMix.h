#pragma once
// SDL's disk audio driver writes the real mix to a file: tests play through
// SDL_mixer with no sound card and read back what was mixed.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace testsupport {

class DiskMix {
public:
    // Points SDL's audio at dir/mix.raw; AudioSystem::Open comes after.
    explicit DiskMix(const std::string& dir) : file_((std::filesystem::path(dir) / "mix.raw").string()) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        // The driver writes one buffer (23 ms) per wait: about five times real
        // time, so a test is quick yet the file stays small if a test hangs.
        setenv("SDL_DISKAUDIODELAY", "5", 1);
    }
    ~DiskMix() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // Bytes mixed so far (16-bit stereo).
    size_t Written() const {
        std::error_code ec;
        auto n = std::filesystem::file_size(file_, ec);
        return ec ? 0 : static_cast<size_t>(n);
    }
    // Waits until the device has mixed this many more seconds; returns the
    // bytes written then. No deadline that could fail a slow machine.
    size_t MixFor(double seconds) const {
        size_t target = Written() + static_cast<size_t>(seconds * engine::AudioSystem::deviceFrequency()) * 4;
        for (int i = 0; i < 120000 && Written() < target; ++i) SDL_Delay(1);
        return Written();
    }
    // Left-channel samples between two byte offsets; reads only that range.
    std::vector<int16_t> Left(size_t from, size_t to) const {
        from &= ~size_t(3);
        std::vector<int16_t> out;
        if (to <= from) return out;
        std::ifstream f(file_, std::ios::binary);
        f.seekg(static_cast<std::streamoff>(from));
        std::vector<char> b(to - from);
        f.read(b.data(), static_cast<std::streamsize>(b.size()));
        b.resize(static_cast<size_t>(f.gcount()));
        for (size_t o = 0; o + 4 <= b.size(); o += 4) out.push_back(int16_t(uint8_t(b[o]) | uint8_t(b[o + 1]) << 8));
        return out;
    }
    int Peak(size_t from, size_t to) const { return Peak(Left(from, to)); }
    static int Peak(const std::vector<int16_t>& s) {
        int p = 0;
        for (auto v : s) p = std::max(p, std::abs(int(v)));
        return p;
    }

private:
    std::string file_;
};

}  // namespace testsupport
