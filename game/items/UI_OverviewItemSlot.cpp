/*
 * Lets the player choose, before a level, which item kinds to take along. A click toggles the
 * check mark and writes the number taken into activeCount of the live settings record, or opens a
 * window when the stock is empty. The count shown is the stock, read again at the start, after a
 * click that changes the choice and after each purchase message.
 */
#include "items/UI_OverviewItemSlot.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "progress/SettingsInfo.h"
#include "ui/GameServicesOverlay.h"
#include "ui/WindowManager.h"

namespace {
SettingsInfo* Live() { return GameManager::gameData ? GameManager::gameData->settingsInfo.get() : nullptr; }

// Guards the inventory array: a kind must pass this before its value is used as an index.
bool Stocked(CollectibleTypes kind) {
    const int i = static_cast<int>(kind);
    return i >= 0 && i < SettingsInfo::kInventorySize;
}
}  // namespace

void UI_OverviewItemSlot::Awake() {
    MsgBus::MessageBus::Instance().Subscribe<MSG_ItemPurchase>(this, &UI_OverviewItemSlot::HandlePurchase);
    subscribed_ = true;
}

void UI_OverviewItemSlot::Start() { DisplayItemCount(); }

void UI_OverviewItemSlot::OnDestroy() {
    if (subscribed_) MsgBus::MessageBus::Instance().Unsubscribe<MSG_ItemPurchase>(this, &UI_OverviewItemSlot::HandlePurchase);
    subscribed_ = false;
}

void UI_OverviewItemSlot::HandlePurchase(const MSG_ItemPurchase&) { DisplayItemCount(); }

void UI_OverviewItemSlot::DisplayItemCount() {
    SettingsInfo* s = Live();
    const int32_t available = s && Stocked(itemSlotType) ? s->inventory[static_cast<int>(itemSlotType)].available : 0;
    // The two texts complement each other. A stock of 3 shows "3" and no hint; a stock of 0 shows
    // the hint and an empty count. The hint is set first because a missing count text ends the
    // method.
    if (engine::Text* stock = stockText.get()) stock->SetText(available > 0 ? "" : "NONE: BUY");
    engine::Text* text = itemCount.get();
    if (!text) return;
    text->SetText(available != 0 ? std::to_string(available) : "");
}

void UI_OverviewItemSlot::SlotClick() {
    SettingsInfo* s = Live();
    if (!s || !Stocked(itemSlotType)) return;
    InventoryItem& item = s->inventory[static_cast<int>(itemSlotType)];
    engine::Image* mark = checkMark.get();
    // The check mark's visibility is itself the record of the choice; no separate flag exists.
    // Unticking comes before the stock test, so it works whatever the stock is.
    if (mark && mark->gameObject()->activeSelf()) {
        mark->gameObject()->SetActive(false);
        item.activeCount = 0;
        DisplayItemCount();
        return;
    }
    if (!s->IsInStock(itemSlotType)) {
        if (s->optedInGameServicesCloud()) {
            WindowManager::OpenWindow(WindowType::StoreWindow, -1, "StoreOverlay");
        } else {
            // A sign-in made there goes on to the store.
            GameServicesOverlay::OpenStoreAfterSignIn();
            WindowManager::OpenWindow(WindowType::GameServicesWindow, -1, "GameServicesWindow");
            engine::Log::Info("OXLUMEN-LOG - In order to open the store you need to sign in to Google in settings.");
        }
        return;
    }
    if (mark) mark->gameObject()->SetActive(true);
    // Never below 0: a development difficulty of -7 must not turn the start into a credit.
    item.activeCount = std::max(0, std::min(item.available, static_cast<int32_t>(s->difficultyLevel)));
    DisplayItemCount();
}

NABBER_COMPONENT(UI_OverviewItemSlot, "UI_OverviewItemSlot") {
    t.Field("itemSlotType", &UI_OverviewItemSlot::itemSlotType)
        .Field("itemIcon", &UI_OverviewItemSlot::itemIcon)
        .Field("itemCount", &UI_OverviewItemSlot::itemCount)
        .Field("checkMark", &UI_OverviewItemSlot::checkMark)
        .Field("stockText", &UI_OverviewItemSlot::stockText)
        .Action("SlotClick", &UI_OverviewItemSlot::SlotClick);
}
