#pragma once
#include <optional>
#include <string>
#include <vector>

// Command-line options of nabber.
struct Options {
    bool headless = false;
    int frames = -1;  // -1: until the window closes
    std::string dataDir;
    bool version = false;
    bool help = false;
    std::string screenshot;
    std::string scene = "Bootstrap";
    std::string command;  // a registered command that replaces the game loop
};

// Parses argv; on a bad option returns nullopt and sets error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string UsageText();
