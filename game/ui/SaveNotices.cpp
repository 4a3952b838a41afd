/*
 * Turns what the save system reports into notice windows. Every frame, Update moves start-up
 * notices into pending_ as finished texts, then shows what is waiting if the scene allows it. A
 * failed save is claimed as it is shown, while start-up notices come one by one, each after the
 * last is closed. ShowUnsaved lets another screen report a failed save in its own words and claim
 * it, so that Update does not report it again.
 */
#include "ui/SaveNotices.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "progress/SaveState.h"
#include "ui/UIWindow.h"
#include "ui/WindowManager.h"

namespace {

// Two different ids keep the windows apart: an open failure notice does not hold back the start-up
// ones.
constexpr int64_t kFailureWindow = -1;
constexpr int64_t kStartUpWindow = 1;
constexpr const char* kTriesAgain = "The game tries again at the next save and when you quit.";

std::string Reason() {
    const std::string& r = progress::LastSaveFailure();
    return r.empty() ? std::string("unknown reason") : r;
}

std::pair<std::string, std::string> TextsOf(const progress::StartNotice& n) {
    using Kind = progress::StartNotice::Kind;
    switch (n.kind) {
        case Kind::PreviousRunUnsaved: {
            // A time of zero ticks means none is known, and the text then names only the detail.
            std::string when = n.when.ticks > 0 ? ", " + engine::Format::DateTimeText(n.when) + " UTC" : "";
            return {"PROGRESS NOT SAVED", "Your last game ended before its progress could be saved (" + n.detail +
                                              when + "). You go on from the last save."};
        }
        case Kind::Restored:
            return {"PROGRESS RESTORED",
                    "Your progress file was damaged; your progress was restored from the last good copy. "
                    "The damaged file is kept at " + n.detail + "."};
        case Kind::NewRecord:
            // Leaves the switch for the return below it, so the function has a result on every
            // path.
            break;
    }
    return {"NEW RECORD STARTED", "Your progress file was damaged and there was no good copy, so a new record was "
                                  "started. The damaged file is kept at " + n.detail + "."};
}

}  // namespace

// Puts words on a line while they fit, counting bytes. With width 10, "one two three four" gives
// "one two" and "three four": adding "three" to the first line would make 13, while the second is
// exactly 10. width must be at least 1, as each cut takes that many bytes off a long word.
std::string SaveNotices::Wrap(const std::string& text, size_t width) {
    std::string out, line;
    auto flush = [&] {
        if (!out.empty()) out += "\n";
        out += line;
        line.clear();
    };
    size_t start = 0;
    while (start < text.size()) {
        size_t space = text.find(' ', start);
        std::string word = text.substr(start, space == std::string::npos ? std::string::npos : space - start);
        start = space == std::string::npos ? text.size() : space + 1;
        // Two spaces in a row give an empty word; skipping it joins them into one.
        if (word.empty()) continue;
        if (!line.empty() && line.size() + 1 + word.size() > width) flush();
        // A path longer than a line is cut where it must be.
        while (word.size() > width) {
            if (!line.empty()) flush();
            line = word.substr(0, width);
            word.erase(0, width);
            flush();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty()) flush();
    return out;
}

std::string SaveNotices::FailureBody() {
    return "Your progress could not be saved (" + Reason() + "). " + kTriesAgain;
}

bool SaveNotices::CanShowHere() {
    // A level in play is not interrupted; its end saves again and says so.
    if (engine::Runtime::Get().activeSceneName() == "LevelScene") return false;
    return WindowManager::UI_Canvas() != nullptr;
}

UIWindow* SaveNotices::Show(const std::string& title, const std::string& body, bool startUp) {
    // Logged before the window is tried, so the text is on record even where no window opens.
    engine::Log::Warning("Notice \"" + title + "\": " + body);
    UIWindow* w = WindowManager::OpenWindow(WindowType::Custom, startUp ? kStartUpWindow : kFailureWindow, kWindow,
                                            title);
    if (!w) return nullptr;
    if (engine::Transform* t = w->transform()->Find("Panel/Content/Body"))
        if (auto* text = t->gameObject()->GetComponent<engine::Text>()) text->SetText(Wrap(body, kLineWidth));
    return w;
}

UIWindow* SaveNotices::ShowUnsaved(const std::string& title, const std::string& what) {
    UIWindow* w = Show(title, what + " (" + Reason() + "). " + kTriesAgain);
    // Without a window here the general notice still comes, in the next scene that can show it.
    if (w) progress::ClaimSaveFailure();
    return w;
}

void SaveNotices::Update() {
    // Taken even during a level, and kept in pending_ until a scene can show them.
    for (auto& n : progress::TakeStartNotices()) pending_.push_back(TextsOf(n));
    if (!progress::SaveFailureUnannounced() && pending_.empty()) return;
    if (!CanShowHere()) return;
    if (progress::SaveFailureUnannounced()) {
        // Claimed before showing, so a window that fails to open is not tried again each frame.
        // FailureBody reads the reason after this.
        progress::ClaimSaveFailure();
        Show("PROGRESS NOT SAVED", FailureBody());
    }
    // One start-up notice at a time: the next once the player has closed it.
    if (!pending_.empty() && !WindowManager::FindWindow(std::string(kWindow) + std::to_string(kStartUpWindow))) {
        // A copy of the pair, not a reference: pop_front destroys the element.
        auto [title, body] = pending_.front();
        pending_.pop_front();
        Show(title, body, true);
    }
}

NABBER_COMPONENT(SaveNotices, "SaveNotices") {}
