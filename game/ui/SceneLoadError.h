#pragma once
#include <string>

// What the player meets when a screen does not load: the reason, and a way
// back to the main menu. A run without a window ends instead, with exit code 1
// and the reason on standard error.
namespace SceneLoadError {
constexpr const char* kSceneName = "SceneLoadError";
// The scene that failed and why, as shown by the error scene.
const std::string& FailedScene();
const std::string& Reason();
// Splits a long reason into lines of at most width characters, at spaces
// where it can.
std::string Wrap(const std::string& text, size_t width);
}  // namespace SceneLoadError
