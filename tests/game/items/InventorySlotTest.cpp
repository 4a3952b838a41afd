// The item slots of the level's head-up display: using the items taken
// along, the cool-down in real time, the keys, and the stock settled when the
// level ends.
#include <functional>

#include "game/ui/MenuFixture.h"

#include "engine/core/Transform.h"
#include "engine/platform/Storage.h"
#include "foundation/Globals.h"
#include "items/EffectManager.h"
#include "items/Effect_Invis.h"
#include "items/UI_InventorySlot.h"
#include "ui/TutorialManager.h"
#include "ui/WindowManager.h"
#include "level/LevelInfo.h"
#include "support/LevelStart.h"

using engine::GameObject;

namespace {

using menutest::Obj;

class InventorySlotTest : public menutest::MenuTest {
protected:
    // The level as the overview leaves it: `taken` of a kind out of the stock.
    void StartLevel(CollectibleTypes kind, int stock, int taken) {
        Boot();
        SettingsInfo& s = settings();
        s.showTutorial = false;
        InventoryItem& item = s.inventory[static_cast<int>(kind)];
        item.available = stock - taken;
        item.activeCount = taken;
        s.inventoryNeedsSaving = true;
        GameData& gd = *GameManager::gameData;
        gd.levelNumber = 1;
        gd.levelInfo->PrepareNewLevel(gd.buildingNumber, 1);
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
        testsupport::CloseHelpWindow();
        Frame({});
        Frame({});
    }
    static std::string SlotPath(const char* slot) { return std::string("HUD/ItemSlots/") + slot; }
    static UI_InventorySlot* Slot(const char* slot) { return Obj(SlotPath(slot))->GetComponent<UI_InventorySlot>(); }
    static bool Shown(const char* slot, const char* part) { return Obj(SlotPath(slot) + "/" + part)->activeSelf(); }
    static std::string Count(const char* slot) {
        return Obj(SlotPath(slot) + "/Count")->GetComponent<engine::Text>()->text;
    }
    static float Fill(const char* slot) { return Obj(SlotPath(slot) + "/CoolDown")->GetComponent<engine::Image>()->fillAmount; }
    static EffectManager& Effects() { return *GameManager::gameData->levelInfo->effectManager.get(); }
    InventoryItem& Item(CollectibleTypes kind) { return settings().inventory[static_cast<int>(kind)]; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame({});
    }
    int LinesEqual(const std::string& text) const {
        int n = 0;
        for (auto& t : log.texts()) n += t == text;
        return n;
    }
};

TEST_F(InventorySlotTest, TwoTimeMachinesCoolDownBetweenAndTheLastHidesTheSlot) {
    StartLevel(CollectibleTypes::Clock, 5, 2);
    EXPECT_TRUE(Shown("TimeMachine", "Icon"));
    EXPECT_EQ(Count("TimeMachine"), "2");
    EXPECT_FALSE(Shown("TimeMachine", "CoolDown"));
    for (const char* other : {"Invisibility", "Adrenaline", "Emp"}) EXPECT_FALSE(Shown(other, "Icon")) << other;

    log.Clear();
    Press(SlotPath("TimeMachine"));
    ASSERT_NE(Effects().FindEffect(EffectType::Clock), nullptr);
    EXPECT_FLOAT_EQ(Effects().FindEffect(EffectType::Clock)->effectTimer, 2.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.25f);
    EXPECT_EQ(LinesEqual("2 - Available"), 1);
    EXPECT_TRUE(Slot("TimeMachine")->isCoolingDown);
    EXPECT_TRUE(Shown("TimeMachine", "CoolDown"));
    EXPECT_FLOAT_EQ(Fill("TimeMachine"), 1.0f);
    EXPECT_EQ(Count("TimeMachine"), "1");
    EXPECT_TRUE(settings().inventoryNeedsSaving);

    // A press during the cool-down is ignored: no item, no longer effect.
    Frames(60);
    const float left = Effects().FindEffect(EffectType::Clock)->effectTimer;
    Press(SlotPath("TimeMachine"));
    EXPECT_EQ(Item(CollectibleTypes::Clock).activeCount, 1);
    EXPECT_FLOAT_EQ(Effects().FindEffect(EffectType::Clock)->effectTimer, left);

    // Three seconds of real time, though the world ran at a quarter for two of them.
    Frames(105);  // 165 frames since the press: 2.75 s
    EXPECT_EQ(Effects().FindEffect(EffectType::Clock), nullptr);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(Slot("TimeMachine")->isCoolingDown);
    EXPECT_NEAR(Fill("TimeMachine"), 0.25f / 3, 0.02f);
    Frames(20);
    EXPECT_FALSE(Slot("TimeMachine")->isCoolingDown);
    EXPECT_FALSE(Shown("TimeMachine", "CoolDown"));

    // The second and last: a new effect, the slot hidden, no cool-down.
    Press(SlotPath("TimeMachine"));
    ASSERT_NE(Effects().FindEffect(EffectType::Clock), nullptr);
    EXPECT_FLOAT_EQ(Effects().FindEffect(EffectType::Clock)->effectTimer, 2.0f);
    EXPECT_FALSE(Slot("TimeMachine")->isCoolingDown);
    EXPECT_FALSE(Shown("TimeMachine", "Icon"));
    EXPECT_FALSE(Shown("TimeMachine", "Count"));
    EXPECT_FALSE(Shown("TimeMachine", "CoolDown"));
    EXPECT_EQ(Item(CollectibleTypes::Clock).activeCount, 0);
    Press(SlotPath("TimeMachine"));
    EXPECT_EQ(Item(CollectibleTypes::Clock).activeCount, 0);
    EXPECT_EQ(Item(CollectibleTypes::Clock).available, 3);
}

TEST_F(InventorySlotTest, ThePauseStopsTheCoolDown) {
    StartLevel(CollectibleTypes::EMP, 2, 2);
    Press(SlotPath("Emp"));
    Frames(30);
    const float fill = Fill("Emp");
    PauseMenu::PauseOrUnpause(true);
    Frames(300);
    EXPECT_FLOAT_EQ(Fill("Emp"), fill);
    EXPECT_TRUE(Slot("Emp")->isCoolingDown);
    PauseMenu::PauseOrUnpause(false);
}

// Keys 1-4 press the slots in order; a key of an empty slot does nothing, and
// while paused no key uses an item.
TEST_F(InventorySlotTest, TheNumberKeysPressTheSlots) {
    StartLevel(CollectibleTypes::AdrenalinePotion, 3, 3);
    auto tap = [this](SDL_Scancode key) {
        Frame({testsupport::KeyEvent(key, true)});
        Frame({testsupport::KeyEvent(key, false)});
    };
    tap(SDL_SCANCODE_1);
    tap(SDL_SCANCODE_3);
    tap(SDL_SCANCODE_4);
    EXPECT_EQ(Item(CollectibleTypes::AdrenalinePotion).activeCount, 3);
    EXPECT_TRUE(Effects().activeEffects.empty());
    PauseMenu::PauseOrUnpause(true);
    tap(SDL_SCANCODE_2);
    EXPECT_EQ(Item(CollectibleTypes::AdrenalinePotion).activeCount, 3);
    PauseMenu::PauseOrUnpause(false);
    tap(SDL_SCANCODE_2);
    EXPECT_EQ(Item(CollectibleTypes::AdrenalinePotion).activeCount, 2);
    EXPECT_NE(Effects().FindEffect(EffectType::Adrenaline), nullptr);
    EXPECT_EQ(Count("Adrenaline"), "2");
}

// A potion picked up in the building while the slot's 2 s run adds its own 5 s.
TEST_F(InventorySlotTest, APickUpDuringTheSlotsInvisibilityAddsFiveSeconds) {
    StartLevel(CollectibleTypes::InvisPotion, 1, 1);
    Press(SlotPath("Invisibility"));
    Frames(30);
    Effects().QueueEffect(std::make_unique<Effect_Invis>(5.0f, true));  // as the pick-up queues it
    ASSERT_NE(Effects().FindEffect(EffectType::Invisibility), nullptr);
    EXPECT_NEAR(Effects().FindEffect(EffectType::Invisibility)->effectTimer, 6.5f, 0.02f);
    EXPECT_EQ(Effects().activeEffects.size(), 1u);
}

// What the level did not use goes back when it ends; every use is on disk at once.
TEST_F(InventorySlotTest, TheStockIsSettledWhenTheLevelSceneEnds) {
    StartLevel(CollectibleTypes::Clock, 5, 2);
    Press(SlotPath("TimeMachine"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::Storage::ReadAll(Globals::SettingsFilePath, bytes));
    auto stored = SettingsInfo::FromByteArray(bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->inventory[6].available, 3);
    EXPECT_EQ(stored->inventory[6].activeCount, 1);

    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("MainMenuScene"));
    Frame({});
    EXPECT_EQ(Item(CollectibleTypes::Clock).available, 4);
    EXPECT_EQ(Item(CollectibleTypes::Clock).activeCount, 0);
    EXPECT_FALSE(settings().inventoryNeedsSaving);
    ASSERT_TRUE(engine::Storage::ReadAll(Globals::SettingsFilePath, bytes));
    stored = SettingsInfo::FromByteArray(bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->inventory[6].available, 4);
    EXPECT_EQ(stored->inventory[6].activeCount, 0);
}

}  // namespace

namespace {
// The slots sit between the on-screen controls: a mouse click or a finger
// reaches them without running or jumping the hero.
TEST_F(InventorySlotTest, AClickOrATouchOnTheSlotUsesAnItem) {
    StartLevel(CollectibleTypes::Clock, 4, 3);
    Click({692, 658});  // the time machine, third of the four slots
    EXPECT_EQ(Item(CollectibleTypes::Clock).activeCount, 2);
    EXPECT_NE(Effects().FindEffect(EffectType::Clock), nullptr);
    EXPECT_FALSE(engine::Input::IsHeld(engine::GamepadButton::A));
    Frames(200);
    Frame({testsupport::FingerEvent(SDL_FINGERDOWN, 7, 692.0f / 1280, 658.0f / 720)});
    Frame({testsupport::FingerEvent(SDL_FINGERUP, 7, 692.0f / 1280, 658.0f / 720)});
    EXPECT_EQ(Item(CollectibleTypes::Clock).activeCount, 1);
}

// A slot acts only while the hero can act: under a window that holds the
// level, in the pause and during the siren a press or a key spends nothing
// and starts nothing.
TEST_F(InventorySlotTest, NoItemIsSpentWhileTheHeroCannotAct) {
    struct Case {
        const char* what;
        std::function<void()> hold;
    } cases[] = {
        {"the help window",
         [] {
             engine::Runtime::Get().FindObjectOfType<TutorialManager>()->DisplayTutorialWindow(WindowType::HelpWindow, -1,
                                                                                              "Help");
         }},
        {"the pause", [] { PauseMenu::PauseOrUnpause(true); }},
        {"the siren", [] { MsgBus::MessageBus::Instance().Publish(MSG_GameOver()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartLevel(CollectibleTypes::Clock, 3, 2);
        c.hold();
        Frame({testsupport::KeyEvent(SDL_SCANCODE_3, true)});
        Frame({testsupport::KeyEvent(SDL_SCANCODE_3, false)});
        Slot("TimeMachine")->SlotClick();
        Frames(2);
        EXPECT_EQ(Item(CollectibleTypes::Clock).activeCount, 2);
        EXPECT_EQ(Effects().FindEffect(EffectType::Clock), nullptr);
        EXPECT_EQ(Count("TimeMachine"), "2");
        PauseMenu::PauseOrUnpause(false);
        engine::Runtime::Get().Reset();
        WindowManager::Reset();
    }
}

// A level in play is not interrupted by a save that failed: the notice waits
// for the scene after it, which tries the save again.
TEST_F(InventorySlotTest, AFailedSaveInTheLevelIsToldWhenTheLevelEnds) {
    struct FaultGuard {
        ~FaultGuard() { engine::Storage::SetWriteFault(nullptr); }
    } guard;
    StartLevel(CollectibleTypes::Clock, 5, 2);
    const std::string target = Globals::SettingsFilePath;
    engine::Storage::SetWriteFault([&](const std::string& path) { return path == target ? ENOSPC : 0; });
    Press(SlotPath("TimeMachine"));
    Frames(30);
    EXPECT_TRUE(log.Contains("Could not save the progress to " + target));
    EXPECT_TRUE(LiveWindows().empty()) << "nothing covers the level";
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("FailScene"));
    Frames(2);
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"SaveNoticeWindow-1"});
}

// A level sent to the background (a call, a notification, a minimise) keeps
// the items the player brought along.
TEST_F(InventorySlotTest, MinimisedMidLevelTheItemsTakenAlongStayInTheirSlots) {
    StartLevel(CollectibleTypes::Clock, 5, 2);
    InventoryItem& clock = Item(CollectibleTypes::Clock);
    Frame({testsupport::WindowEvent(SDL_WINDOWEVENT_MINIMIZED)});
    Frame({testsupport::WindowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(clock.activeCount, 2);
    EXPECT_EQ(clock.available, 3);
    ASSERT_TRUE(PauseMenu::isGamePaused);
    Key(SDL_SCANCODE_ESCAPE);  // resume
    ASSERT_FALSE(PauseMenu::isGamePaused);

    EXPECT_EQ(Count("TimeMachine"), "2");
    Press(SlotPath("TimeMachine"));
    EXPECT_NE(Effects().FindEffect(EffectType::Clock), nullptr);
    EXPECT_EQ(clock.activeCount, 1);
    EXPECT_EQ(Count("TimeMachine"), "1");

    // What was left still goes back when the level ends.
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("MainMenuScene"));
    Frame({});
    EXPECT_EQ(clock.available, 4);
    EXPECT_EQ(clock.activeCount, 0);
}
}  // namespace
