/*
 * In the browser build, walks one folder without descending into subfolders and renders each .json
 * recipe whose .wav is absent; other builds get a stub returning 0.
 */
#include "WebSounds.h"

#if defined(__EMSCRIPTEN__)
#include <exception>
#include <filesystem>

#include "Synth.h"
#include "engine/core/Log.h"

int SynthesiseMissingSounds(const std::string& audioDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int made = 0;
    // If the folder cannot be opened, the iterator equals the end: the loop is skipped and ec
    // keeps the reason for the check below.
    for (const auto& entry : fs::directory_iterator(audioDir, ec)) {
        const fs::path recipe = entry.path();
        if (recipe.extension() != ".json") continue;
        fs::path clip = recipe;
        clip.replace_extension(".wav");
        // An existing clip is kept even if its recipe has changed since.
        if (fs::exists(clip, ec)) continue;
        try {
            bool loop = false;
            sfxgen::WriteWav(clip.string(), sfxgen::SynthesiseFile(recipe.string(), loop));
            // Reached only when nothing threw, so failed recipes are not counted.
            ++made;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("the sound ") + recipe.filename().string() + " could not be made: " + e.what());
        }
    }
    // A root without sounds is no fault: only one of them holds the data.
    if (ec && ec != std::errc::no_such_file_or_directory)
        engine::Log::Error("no sounds: cannot read " + audioDir + ": " + ec.message());
    return made;
}
#else
int SynthesiseMissingSounds(const std::string&) { return 0; }
#endif
