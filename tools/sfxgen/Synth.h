#pragma once
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace sfxgen {

// Samples per second of every clip made.
constexpr int kRate = 22050;

// A fault in a parameter file; the text names the file and the field.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Renders one parameter document (file names it in messages) to samples in
// -1..1. loop tells whether it is a looping track.
std::vector<double> Synthesise(const nlohmann::json& doc, const std::string& file, bool& loop);
// The same from a file.
std::vector<double> SynthesiseFile(const std::string& path, bool& loop);
// Writes 16-bit mono WAV, replacing the file only once it is complete.
void WriteWav(const std::string& path, const std::vector<double>& samples);

}  // namespace sfxgen
