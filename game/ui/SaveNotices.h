#pragma once
#include <deque>
#include <string>
#include <utility>

#include "engine/core/Component.h"

class UIWindow;

// On the bootstrap object: tells the player what the save file had to say.
// A failed save shows its notice in the scene where it happened (a level in
// play waits for its end); what the start-up found (a damaged file, a
// previous run that could not save) waits for the first menu.
class SaveNotices : public engine::Component {
public:
    static constexpr const char* kWindow = "SaveNoticeWindow";
    // Characters in a line of the notice's text.
    static constexpr size_t kLineWidth = 64;

    void Update() override;

    // Opens the notice window with these texts in the current scene; null
    // when it has no window canvas. Start-up notices use their own window.
    static UIWindow* Show(const std::string& title, const std::string& body, bool startUp = false);
    // An action's own word for the save it just made, when that failed: its
    // notice stands in for the general one. what: "The items are in your
    // stock, but the purchase could not be saved"; the reason follows.
    static UIWindow* ShowUnsaved(const std::string& title, const std::string& what);

    // The texts of the general notice of a failed save.
    static std::string FailureBody();
    // Breaks text into lines of at most width characters, at spaces where it can.
    static std::string Wrap(const std::string& text, size_t width);

private:
    static bool CanShowHere();
    std::deque<std::pair<std::string, std::string>> pending_;
};
