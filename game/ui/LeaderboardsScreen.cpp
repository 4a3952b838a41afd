/*
 * Lists the boards it is given, one row each, and wires each row's button to open that board. The
 * list is a snapshot, while the opened board is loaded anew.
 */
#include "ui/LeaderboardsScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Controls.h"
#include "services/GameServices.h"
#include "ui/LocalServicesScreens.h"
#include "ui/WindowRows.h"

void LeaderboardsScreen::Show(const std::vector<Oxlumen::Gaming::LeaderboardView>& boards) {
    WindowRows::Clear(list.get());
    for (size_t i = 0; i < boards.size(); ++i) {
        const auto& b = boards[i];
        engine::GameObject* row = WindowRows::Add(list.get(), "LeaderboardsRow", static_cast<int>(i), kRowSpacing);
        if (!row) break;
        row->SetName("Board-" + b.id);
        WindowRows::SetText(row, "Name", b.name);
        // Takes the first entry as the best, so the entries must come sorted best first.
        WindowRows::SetText(row, "Best", b.entries.empty() ? "NO TOTAL YET" : "BEST " + std::to_string(b.entries.front().value));
        // The listener copies the id because b refers into the caller's vector, which may be gone
        // by the time of the click. A row without an Open button is still listed.
        if (engine::Transform* open = row->transform()->Find("Open"))
            if (auto* button = open->gameObject()->GetComponent<engine::Button>())
                button->AddListener([id = b.id] {
                    // What the board holds now, as the service's own screen would.
                    LocalServicesScreens::OpenLeaderboard(Oxlumen::Gaming::GameServices::Client().LoadLeaderboard(id));
                });
    }
}

NABBER_COMPONENT(LeaderboardsScreen, "LeaderboardsScreen") { t.Field("list", &LeaderboardsScreen::list); }
