/*
 * Lets the player pick, delete or create a saved game, and gives the caller one answer per
 * question. Show stores the callback and a copy of the list, and Rebuild draws rows from that
 * copy. Choosing a row or creating a new save replies with a name and closes the window; going
 * away without a choice replies with nothing.
 */
#include "ui/SavedGamesScreen.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "services/GameServices.h"
#include "ui/UIWindow.h"
#include "ui/WindowRows.h"

void SavedGamesScreen::Show(const std::string& title, const std::vector<Oxlumen::Gaming::SavedGameMetadata>& savedGames,
                            bool allowCreate, bool allowDelete, Done done) {
    Reply(std::nullopt);  // an earlier question is over
    done_ = std::move(done);
    games_ = savedGames;
    allowDelete_ = allowDelete;
    std::string upper = title;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (heading && !title.empty()) heading->SetText(upper);
    if (newButton) newButton->gameObject()->SetActive(allowCreate);
    Rebuild();
}

void SavedGamesScreen::Rebuild() {
    WindowRows::Clear(list.get());
    int shown = 0;
    for (auto& g : games_) {
        // Games past kMaxRows stay in games_ without a row, so after a deletion the next one moves
        // into view.
        if (shown >= kMaxRows) break;
        engine::GameObject* row = WindowRows::Add(list.get(), "SavedGameRow", shown, kRowSpacing);
        if (!row) break;
        row->SetName("SavedGame-" + g.Filename);
        WindowRows::SetText(row, "Name", g.Filename);
        WindowRows::SetText(row, "Description", g.Description);
        WindowRows::SetText(row, "Date", WindowRows::Date(g.LastModifiedTimestamp));
        // The listeners keep their own copy of the name, because Delete changes games_ and a
        // reference into it would no longer hold.
        std::string name = g.Filename;
        if (engine::Transform* t = row->transform()->Find("Choose"))
            if (auto* b = t->gameObject()->GetComponent<engine::Button>()) b->AddListener([this, name] { Choose(name); });
        if (engine::Transform* t = row->transform()->Find("Delete")) {
            t->gameObject()->SetActive(allowDelete_);
            if (auto* b = t->gameObject()->GetComponent<engine::Button>()) b->AddListener([this, name] { Delete(name); });
        }
        ++shown;
    }
    if (emptyText) emptyText->gameObject()->SetActive(games_.empty());
}

void SavedGamesScreen::Reply(std::optional<std::string> name) {
    if (!done_) return;
    // The callback is taken out of done_ before it runs, so it can call Show with a new question
    // without losing it, and a later Reply finds nothing left to answer.
    Done done = std::move(done_);
    done_ = nullptr;
    done(std::move(name));
}

void SavedGamesScreen::Choose(const std::string& filename) {
    // The reply has to precede the close: destroying the screen answers with nothing, and the
    // first answer is the one that counts.
    Reply(filename);
    if (UIWindow* w = gameObject()->GetComponentInParent<UIWindow>()) w->CloseButtonClick();
}

void SavedGamesScreen::Delete(const std::string& filename) {
    Oxlumen::Gaming::GameServices::DeleteGameData(filename);
    // Drops the entry from the local copy, so the redraw does not need to ask the service for a
    // new list.
    std::erase_if(games_, [&](const auto& g) { return g.Filename == filename; });
    // Rebuilt after this frame's clicks: the pressed row must outlive its own listener.
    engine::Runtime::Get().After(this, 0, [this] { Rebuild(); }, true);
}

std::string SavedGamesScreen::NewName() {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    engine::Clock::UtcNow().ToParts(y, mo, d, h, mi, s);
    char buf[48];
    // Zero padding gives all parts a fixed width, so names sort by time: 7:05:09 becomes 070509.
    // UTC keeps that order when the local clock shifts.
    std::snprintf(buf, sizeof buf, "Save-%04d%02d%02d-%02d%02d%02d", y, mo, d, h, mi, s);
    return buf;
}

void SavedGamesScreen::CreateNew() { Choose(NewName()); }

// Covers a window closed without a choice: a caller still waiting hears that nothing was chosen.
void SavedGamesScreen::OnDestroy() { Reply(std::nullopt); }

NABBER_COMPONENT(SavedGamesScreen, "SavedGamesScreen") {
    t.Field("heading", &SavedGamesScreen::heading)
        .Field("list", &SavedGamesScreen::list)
        .Field("newButton", &SavedGamesScreen::newButton)
        .Field("emptyText", &SavedGamesScreen::emptyText)
        .Action("CreateNew", &SavedGamesScreen::CreateNew);
}
