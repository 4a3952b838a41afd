/*
 * Fills the leaderboard window from one board. Show clears the old rows first, so it can be called
 * again for another board, and adds rows in the order the entries come, without sorting them.
 */
#include "ui/LeaderboardScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Navigation.h"
#include "ui/WindowRows.h"

namespace {
// Changes ASCII letters only; the bytes of other characters pass through as they are.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}
}  // namespace

void LeaderboardScreen::Show(const Oxlumen::Gaming::LeaderboardView& board) {
    boardId_ = board.id;
    // A board without a name is titled by its id.
    if (boardName) boardName->SetText(Upper(board.name.empty() ? board.id : board.name));
    WindowRows::Clear(list.get());
    int shown = 0;
    for (auto& e : board.entries) {
        // Of 12 entries the first ten get rows, at indexes 0 to 9.
        if (shown >= kMaxRows) break;
        engine::GameObject* row = WindowRows::Add(list.get(), "LeaderboardRow", shown, kRowSpacing);
        if (!row) break;
        row->SetName("Entry-" + std::to_string(e.rank));
        WindowRows::SetText(row, "Rank", std::to_string(e.rank));
        WindowRows::SetText(row, "Player", e.playerName);
        WindowRows::SetText(row, "Score", std::to_string(e.value));
        WindowRows::SetText(row, "Date", WindowRows::Date(e.date));
        // With --trace-ui, the rows the player reads, for scripted runs.
        engine::UINavigation::Trace("row \"" + std::to_string(e.rank) + " " + e.playerName + " " +
                                        std::to_string(e.value) + "\"",
                                    row);
        ++shown;
    }
    // Goes by the entries, not by the rows made.
    if (emptyText) emptyText->gameObject()->SetActive(board.entries.empty());
}

NABBER_COMPONENT(LeaderboardScreen, "LeaderboardScreen") {
    t.Field("boardName", &LeaderboardScreen::boardName)
        .Field("list", &LeaderboardScreen::list)
        .Field("emptyText", &LeaderboardScreen::emptyText);
}
