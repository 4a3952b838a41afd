#pragma once
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "ui/WindowType.h"

// Opens the game's pop-up windows from their templates under "Windows/".
class WindowManager {
public:
    static constexpr const char* windowPrefix = "Windows/";

    // Builds the window from "Windows/" + the type's name on the current
    // scene; null (and a log line) when the template is missing.
    static engine::GameObject* OpenWindow(WindowType windowType, int64_t windowID, const std::string& title);
};
