#pragma once
#include <optional>
#include <string>
#include <utility>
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
    // --window-size WxH: the window's (or the headless picture's) size; 0 keeps the default.
    int windowWidth = 0, windowHeight = 0;
    // --check-layout WxH [WxH...]: the sizes to check every scene and window at.
    std::vector<std::pair<int, int>> layoutSizes;
    // --touch-exceptions FILE: touch targets known to be too small (the layout check lists them).
    std::string touchExceptions;
    // --layout-pictures DIR: the layout check saves what it checked as WxH-Name.png there.
    std::string layoutPictures;
    // --services-url URL|local: the game-services server (kept for later runs); local: none.
    std::optional<std::string> servicesUrl;
};

// "1024x768" -> {1024, 768}; false unless both are 16..8192.
bool ParseSize(const std::string& text, int& w, int& h);

// Parses argv; on a bad option returns nullopt and sets error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string UsageText();
