#pragma once
#include "services/SignInPrompt.h"

// The local game services ask the player's name in the sign-in window
// (Windows/SignInWindow) on the current scene's window canvas.
class LocalSignInPrompt : public Oxlumen::Gaming::SignInPrompt {
public:
    static constexpr const char* kWindow = "SignInWindow";
    void Ask(const std::string& suggestedName, std::function<void(std::optional<std::string>)> answer) override;
    void AskForServer(const std::string& suggestedName, const std::string& host,
                      std::function<void(std::optional<std::string>)> answer) override;

private:
    void Open(const std::string& suggestedName, const std::string& host,
              std::function<void(std::optional<std::string>)> answer);
};
