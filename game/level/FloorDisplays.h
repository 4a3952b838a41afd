#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

struct MSG_FloorUpdate;

// The floor display of the head-up display: "FLOOR n". The only counter of
// the level's progress (LevelInfo.floorCountIndex) is advanced here.
class FloorCounter : public engine::Component {
public:
    engine::Ref<engine::Component> levelStateText;  // text of the child "LevelState"

    void Awake() override;
    void OnDestroy() override;
    void FloorUpdate(const MSG_FloorUpdate& message);
    const std::string& shownText() const { return _shown; }

private:
    void Show(int32_t n);
    std::string _shown;
    bool _subscribed = false;
};

// A second floor display with the bare number.
class FloorHandler : public engine::Component {
public:
    engine::Ref<engine::Component> levelStateText;

    int32_t floor() const { return _floor; }
    void set_floor(int32_t v);

    void Awake() override;
    void OnDestroy() override;
    void FloorUpdate(const MSG_FloorUpdate& message);
    const std::string& shownText() const { return _shown; }

private:
    int32_t _floor = 0;
    std::string _shown;
    bool _subscribed = false;
};
