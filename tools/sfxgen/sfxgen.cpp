// sfxgen: synthesises a sound clip (WAV, mono, 16-bit) from a parameter file.
//   sfxgen IN.json OUT.wav
// The format of the parameter files is described in assets/audio/README.md.
#include <cstdio>
#include <exception>
#include <string>

#include "Synth.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sfxgen IN.json OUT.wav\n");
        return 2;
    }
    try {
        bool loop = false;
        auto samples = sfxgen::SynthesiseFile(argv[1], loop);
        sfxgen::WriteWav(argv[2], samples);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sfxgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
