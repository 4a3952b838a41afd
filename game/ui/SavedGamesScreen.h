#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "services/ISavedGameClient.h"

// Content of the saved-game chooser: one row per saved game (press it to
// choose it), a delete button per row where allowed and a button for a new
// saved game where allowed. The choice goes out exactly once: the chosen
// name, or none when the window is closed or dies with its scene.
class SavedGamesScreen : public engine::Component {
public:
    using Done = std::function<void(std::optional<std::string>)>;
    static constexpr float kRowSpacing = 64;
    static constexpr int kMaxRows = 6;
    engine::Ref<engine::Text> heading;
    engine::Ref<engine::UIRect> list;
    engine::Ref<engine::Button> newButton;
    engine::Ref<engine::Text> emptyText;

    void Show(const std::string& title, const std::vector<Oxlumen::Gaming::SavedGameMetadata>& savedGames,
              bool allowCreate, bool allowDelete, Done done);
    void Choose(const std::string& filename);
    void Delete(const std::string& filename);
    void CreateNew();
    void OnDestroy() override;

    // A fresh saved-game name from the time: "Save-20261225-034501".
    static std::string NewName();

private:
    void Rebuild();
    void Reply(std::optional<std::string> name);
    std::vector<Oxlumen::Gaming::SavedGameMetadata> games_;
    bool allowDelete_ = false;
    Done done_;
};
