/*
 * Asks for the player's name in a window and passes the answer callback on to its content. Both
 * public calls end in Open, where an empty host means a plain sign-in and any other host is shown
 * before the question. If the window or its content is missing, the suggested name is the answer,
 * and the callback then runs before the call returns.
 */
#include "ui/LocalSignInPrompt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/SignInWindow.h"
#include "ui/UIWindow.h"
#include "ui/WindowManager.h"

void LocalSignInPrompt::Ask(const std::string& suggestedName, std::function<void(std::optional<std::string>)> answer) {
    Open(suggestedName, "", std::move(answer));
}

void LocalSignInPrompt::AskForServer(const std::string& suggestedName, const std::string& host,
                                     std::function<void(std::optional<std::string>)> answer) {
    Open(suggestedName, host, std::move(answer));
}

void LocalSignInPrompt::Open(const std::string& suggestedName, const std::string& host,
                             std::function<void(std::optional<std::string>)> answer) {
    UIWindow* window = WindowManager::OpenWindow(WindowType::Custom, -1, kWindow, "SIGN IN");
    SignInWindow* content = window ? window->gameObject()->GetComponentInChildren<SignInWindow>() : nullptr;
    if (!content) {
        // A scene without windows (the start-up): the suggested name, as a
        // provider without a window does.
        engine::Log::Info("Game services: the sign-in window cannot be shown here; signing in as " + suggestedName);
        // A window that opened without its content could take no answer, so it is closed first.
        if (window) WindowManager::CloseWindow(window);
        return answer(suggestedName);
    }
    if (!host.empty()) content->ShowServer(host);
    content->Ask(suggestedName, std::move(answer));
}
