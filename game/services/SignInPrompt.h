#pragma once
#include <functional>
#include <optional>
#include <string>

namespace Oxlumen::Gaming {

// The local provider's sign-in window: the UI implements it and installs it
// with LocalGameServicesClient::SetSignInPrompt. Ask shows the player's name
// (suggested) for confirming or editing; answer is called once, with the
// confirmed name or with none when the player cancels.
class SignInPrompt {
public:
    virtual ~SignInPrompt() = default;
    virtual void Ask(const std::string& suggestedName, std::function<void(std::optional<std::string>)> answer) = 0;
    // The same for an account kept on a server: the window names its host.
    virtual void AskForServer(const std::string& suggestedName, const std::string& host,
                              std::function<void(std::optional<std::string>)> answer) {
        (void)host;
        Ask(suggestedName, std::move(answer));
    }
};

}  // namespace Oxlumen::Gaming
