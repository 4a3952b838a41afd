/*
 * Drives one item button during a level. An inventory message makes the slot read its count from
 * the live settings record and show or hide itself. A click, or a hot key routed through the
 * static list of live slots, queues the item's effect, may start the cooldown, saves the record
 * and refreshes the display. Update then runs the cooldown overlay down, and clicks are refused
 * until it is empty.
 */
#include "items/UI_InventorySlot.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "items/Effect_Adrenaline.h"
#include "items/Effect_Clock.h"
#include "items/Effect_Emp.h"
#include "items/Effect_Invis.h"
#include "level/LevelInfo.h"
#include "level/LevelManager.h"
#include "player/InputSource.h"
#include "progress/SettingsInfo.h"

namespace {
// Passed to each of the four effects that LaunchEffect can build.
constexpr float kSlotEffectSeconds = 2;

SettingsInfo* Live() { return GameManager::gameData ? GameManager::gameData->settingsInfo.get() : nullptr; }

// Accepts null, so a slot whose template lacks one of the graphics still works. It switches the
// whole object of the graphic, not just its drawing.
void Show(engine::Graphic* g, bool on) {
    if (g) g->gameObject()->SetActive(on);
}
}  // namespace

void UI_InventorySlot::Awake() {
    // Hidden from the start; the first inventory message that finds items of this kind brings the
    // icon and count up.
    Show(itemIcon.get(), false);
    Show(itemCount.get(), false);
    Show(coolDown.get(), false);
    isCoolingDown = false;
    MsgBus::MessageBus::Instance().Subscribe<MSG_InventoryUpdate>(this, &UI_InventorySlot::HandleInventoryUpdate);
    subscribed_ = true;
    live_.push_back(this);
}

void UI_InventorySlot::OnDestroy() {
    if (subscribed_)
        MsgBus::MessageBus::Instance().Unsubscribe<MSG_InventoryUpdate>(this, &UI_InventorySlot::HandleInventoryUpdate);
    subscribed_ = false;
    // Dead references are swept out together with this slot's own entry, so the shared list does
    // not grow from level to level.
    std::erase_if(live_, [this](const engine::Ref<UI_InventorySlot>& r) { return !r || r.get() == this; });
}

void UI_InventorySlot::HandleInventoryUpdate(const MSG_InventoryUpdate&) { DisplayAvailableInventory(); }

void UI_InventorySlot::DisplayAvailableInventory() {
    SettingsInfo* s = Live();
    const int index = static_cast<int>(itemSlotType);
    // The range test comes before the array access: a kind outside the inventory, or a missing
    // record, counts as 0 and hides the slot.
    const int32_t active = s && index >= 0 && index < SettingsInfo::kInventorySize ? s->inventory[index].activeCount : 0;
    if (active <= 0) {
        Show(itemIcon.get(), false);
        Show(itemCount.get(), false);
        Show(coolDown.get(), false);
        return;
    }
    if (auto* t = itemCount.get()) t->SetText(std::to_string(active));
    Show(itemIcon.get(), true);
    Show(itemCount.get(), true);
}

void UI_InventorySlot::SlotClick() {
    SettingsInfo* s = Live();
    // The cooldown test also holds for hot keys, as PressHotKeys goes through this method.
    if (!s || !s->IsInActiveCount(itemSlotType, 0) || isCoolingDown) return;
    // Not spent for nothing: under a hint, in the pause or during the siren.
    if (!LevelManager::HeroCanAct()) return;
    engine::Log::Info(std::to_string(s->inventory[static_cast<int>(itemSlotType)].activeCount) + " - Available");
    s->inventoryNeedsSaving = true;
    LaunchEffect(itemSlotType);
    if (s->IsInActiveCount(itemSlotType, -1)) {
        isCoolingDown = true;
        if (auto* c = coolDown.get()) c->SetFillAmount(1);
        Show(coolDown.get(), true);
    }
    // The used item is saved at once, so a killed game cannot hand it back.
    std::shared_ptr<SettingsInfo> keep = GameManager::gameData->settingsInfo;
    // The local shared pointer keeps the record alive for the whole call, even if the game data's
    // own pointer is replaced meanwhile.
    keep->SaveSettings();
    DisplayAvailableInventory();
}

// Builds the effect for the kind and hands its ownership to the level's effect manager. The true
// makes it stackable: an item used while an effect of its type is running adds 2 seconds to that
// effect's time.
void UI_InventorySlot::LaunchEffect(CollectibleTypes collectibleType) {
    EffectManager* effects = GameManager::gameData && GameManager::gameData->levelInfo
                                 ? GameManager::gameData->levelInfo->effectManager.get()
                                 : nullptr;
    if (!effects) return;
    std::unique_ptr<aEffect> effect;
    switch (collectibleType) {
        case CollectibleTypes::InvisPotion: effect = std::make_unique<Effect_Invis>(kSlotEffectSeconds, true); break;
        case CollectibleTypes::AdrenalinePotion:
            effect = std::make_unique<Effect_Adrenaline>(kSlotEffectSeconds, true);
            break;
        case CollectibleTypes::Clock: effect = std::make_unique<Effect_Clock>(kSlotEffectSeconds, true); break;
        case CollectibleTypes::EMP: effect = std::make_unique<Effect_Emp>(kSlotEffectSeconds, true); break;
        // Leaves before QueueEffect, which would otherwise be given a null effect.
        default: return;
    }
    effects->QueueEffect(std::move(effect));
}

void UI_InventorySlot::Update() {
    if (!isCoolingDown) return;
    engine::Image* overlay = coolDown.get();
    // Dividing by the time scale turns game time back into real time. At scale 0.5 a real frame of
    // 0.02 s arrives as 0.01, and 0.01 / 0.5 is 0.02 again; with a coolDownTime of 3 the fill
    // drops by about 0.0067. A scale of 0 is replaced by 1 to avoid dividing by zero.
    const float scale = engine::Time::timeScale != 0 ? engine::Time::timeScale : 1;
    // The fill amount is the cooldown's only clock. Without an overlay it reads 0, so the cooldown
    // ends at the next update.
    float fill = overlay ? overlay->fillAmount : 0;
    fill = std::clamp(fill - (1 / coolDownTime) * (engine::Time::deltaTime / scale), 0.0f, 1.0f);
    if (overlay) overlay->SetFillAmount(fill);
    if (fill <= 0) {
        Show(overlay, false);
        isCoolingDown = false;
    }
}

void UI_InventorySlot::PressHotKeys(const InputSource& source) {
    static constexpr HeroKey kKeys[] = {HeroKey::Slot1, HeroKey::Slot2, HeroKey::Slot3, HeroKey::Slot4};
    // Copied: a press may end the level and destroy slots.
    auto slots = live_;
    for (auto& ref : slots) {
        // Looked up afresh for each entry: a slot destroyed by an earlier press in this loop comes
        // back null and is skipped.
        UI_InventorySlot* slot = ref.get();
        // Keeps the index below within the four keys: hotKey 1 reads element 0, hotKey 4 element
        // 3.
        if (!slot || slot->hotKey < 1 || slot->hotKey > 4) continue;
        if (source.KeyPressed(kKeys[slot->hotKey - 1]) && slot->isActiveAndEnabled()) slot->SlotClick();
    }
}

NABBER_COMPONENT(UI_InventorySlot, "UI_InventorySlot") {
    t.Field("itemSlotType", &UI_InventorySlot::itemSlotType)
        .Field("itemIcon", &UI_InventorySlot::itemIcon)
        .Field("itemCount", &UI_InventorySlot::itemCount)
        .Field("coolDown", &UI_InventorySlot::coolDown)
        .Field("coolDownTime", &UI_InventorySlot::coolDownTime)
        .Field("hotKey", &UI_InventorySlot::hotKey)
        .Action("SlotClick", &UI_InventorySlot::SlotClick);
}
