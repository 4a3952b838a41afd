#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

struct MSG_FloorUpdate;

// What the displays show on the ground floor (floor 1) instead of its number.
inline constexpr const char* kGroundFloorText = "GROUND FLOOR";
inline constexpr const char* kGroundFloorMark = "G";

// The floor display of the head-up display: "FLOOR n", "GROUND FLOOR" on the
// last. The only counter of the level's progress (LevelInfo.floorCountIndex)
// is advanced here.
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

// A second floor display with the bare number, "G" on the ground floor.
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
