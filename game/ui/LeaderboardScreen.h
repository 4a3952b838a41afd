#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "services/GameServicesScreens.h"

// Content of the leaderboard window: the board's name and its entries, best
// first, with rank, player, total and the date it was posted.
class LeaderboardScreen : public engine::Component {
public:
    static constexpr float kRowSpacing = 42;
    static constexpr int kMaxRows = 10;
    engine::Ref<engine::Text> boardName;
    engine::Ref<engine::UIRect> list;
    engine::Ref<engine::Text> emptyText;

    void Show(const Oxlumen::Gaming::LeaderboardView& board);
    const std::string& boardId() const { return boardId_; }

private:
    std::string boardId_;
};
