/*
 * Keeps two floor displays up to date from the same MSG_FloorUpdate messages. Each finds its text
 * below the child "LevelState" and subscribes in Awake, then unsubscribes in OnDestroy.
 * FloorCounter moves the shared index in LevelInfo, while FloorHandler adds up a floor number of
 * its own and takes only the total from LevelInfo.
 */
#include "level/FloorDisplays.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "level/LevelInfo.h"
#include "level/TextField.h"

namespace {
// Gives null when the child is missing, and the component then keeps an empty text reference.
engine::Component* ChildText(engine::Component& c) {
    engine::Transform* t = c.transform()->Find("LevelState");
    return t ? level::FindTextComponent(t->gameObject()) : nullptr;
}
LevelInfo& Info() { return *GameManager::EnsureGameData().levelInfo; }
}  // namespace

void FloorCounter::Awake() {
    levelStateText = ChildText(*this);
    Show(Info().totalFloors() - Info().floorCountIndex - 1);
    MsgBus::MessageBus::Instance().Subscribe<MSG_FloorUpdate>(this, &FloorCounter::FloorUpdate);
    _subscribed = true;
}

void FloorCounter::OnDestroy() {
    // The flag keeps a component that never woke from unsubscribing.
    if (_subscribed) MsgBus::MessageBus::Instance().Unsubscribe<MSG_FloorUpdate>(this, &FloorCounter::FloorUpdate);
    _subscribed = false;
}

void FloorCounter::FloorUpdate(const MSG_FloorUpdate& message) {
    LevelInfo& info = Info();
    // Moved here and nowhere else in the displays; a second FloorCounter would count each message
    // twice.
    info.floorCountIndex += message.floorAdjustment;
    Show(info.totalFloors() - info.floorCountIndex);
}

// Floor 1 is the street level with the exit: the display names it, so the
// player knows the race is nearly won.
void FloorCounter::Show(int32_t n) {
    _shown = n == 1 ? std::string(kGroundFloorText) : "FLOOR " + std::to_string(n);
    level::SetComponentText(levelStateText.get(), _shown);
}

void FloorHandler::Awake() {
    levelStateText = ChildText(*this);
    MsgBus::MessageBus::Instance().Subscribe<MSG_FloorUpdate>(this, &FloorHandler::FloorUpdate);
    _subscribed = true;
}

void FloorHandler::OnDestroy() {
    if (_subscribed) MsgBus::MessageBus::Instance().Unsubscribe<MSG_FloorUpdate>(this, &FloorHandler::FloorUpdate);
    _subscribed = false;
}

void FloorHandler::FloorUpdate(const MSG_FloorUpdate& message) { set_floor(_floor + message.floorAdjustment); }

void FloorHandler::set_floor(int32_t v) {
    _floor = v;
    // The number runs down as _floor goes up: with 50 floors, 49 shows "2" and 50 shows "G".
    const int32_t n = Info().totalFloors() - v + 1;
    _shown = n == 1 ? std::string(kGroundFloorMark) : std::to_string(n);
    level::SetComponentText(levelStateText.get(), _shown);
}

NABBER_COMPONENT(FloorCounter, "FloorCounter") {}
NABBER_COMPONENT(FloorHandler, "FloorHandler") {}
