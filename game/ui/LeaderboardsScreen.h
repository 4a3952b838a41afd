#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "services/GameServicesScreens.h"

// Content of the window of all leaderboards: each board with its best total
// and a button that opens it.
class LeaderboardsScreen : public engine::Component {
public:
    static constexpr float kRowSpacing = 70;
    engine::Ref<engine::UIRect> list;

    void Show(const std::vector<Oxlumen::Gaming::LeaderboardView>& boards);
};
