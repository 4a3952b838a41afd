// The level menu's pages, locks, scores, stars and loot pictures, and the
// overview that takes items along into the level.
#include "MenuFixture.h"

#include "engine/core/Transform.h"
#include "engine/platform/Storage.h"
#include "foundation/Globals.h"
#include "items/UI_InventorySlot.h"
#include "level/LevelInfo.h"
#include "ui/LevelMenuManager.h"
#include "engine/ui/Navigation.h"
#include "ui/LevelOverview.h"

using engine::GameObject;

namespace {

using menutest::Obj;

// Builds a record for building 1. Passes and fails are separate from the passed flag, so a level
// that was only ever failed can be described too.
std::shared_ptr<Score> Entry(int level, int value, int stars, bool passed, int passes, int fails) {
    auto s = std::make_shared<Score>();
    s->Building = 1;
    s->Level = level;
    s->Value = value;
    s->Stars = stars;
    s->LevelPassed = passed;
    s->LevelsPassed = passes;
    s->LevelsFailed = fails;
    return s;
}

// Opens the level menu on a chosen record and reads its six positions. Positions count from 1
// within the page, while levels run on across pages.
class LevelMenuTest : public menutest::MenuTest {
protected:
    // The order matters: clear the old record, let the caller fill in its own, then load the
    // scene, which works out its page and locks from the settings it finds. A test may call this
    // repeatedly, but a failed ASSERT returns only from here.
    void OpenMenu(const std::function<void(SettingsInfo&)>& record = nullptr) {
        // One start-up per test; each opening starts from an empty record.
        if (!booted_) Boot();
        booted_ = true;
        SettingsInfo& s = settings();
        s.easyScores.clear();
        s.normalScores.clear();
        s.hardScores.clear();
        s.difficultyMode = DifficultyMode::Normal;
        // Stock and ticked counts from an earlier opening would otherwise carry over into the next
        // one.
        for (auto& item : s.inventory) item = InventoryItem{};
        if (record) record(s);
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelMenuScene"));
        Frame({});
    }
    // Looked up on each call, so it still finds the right object after the scene has been loaded
    // again.
    LevelMenuManager* menu() { return GameObject::Find("Menu")->GetComponent<LevelMenuManager>(); }
    static std::string ButtonPath(int position) { return "Canvas/Levels/LevelButton" + std::to_string(position); }
    static GameObject* Child(int position, const char* name) { return Obj(ButtonPath(position) + "/" + name); }
    // Reads the object's own flag and ignores its parents. Where a hidden parent matters, use
    // activeInHierarchy instead.
    static bool Shown(int position, const char* name) { return Child(position, name)->activeSelf(); }
    static std::string TextOf(int position, const char* name) {
        return Child(position, name)->GetComponent<engine::Text>()->text;
    }
    static engine::Image* Loot(int position) { return Child(position, "Loot")->GetComponent<engine::Image>(); }
    // Opaque black tints the picture down to its outline; the sprite itself is still set.
    static bool Silhouette(int position) { return Loot(position)->color == engine::Color(0, 0, 0, 1); }
    // Gives a number only if exactly one of the four star pictures is on. With just Level2Stars on
    // it returns 2; with Level0Stars and Level2Stars both on, or none, it returns -1, which no
    // expected value matches.
    static int StarsShown(int position) {
        int shown = -1, count = 0;
        for (int n = 0; n < 4; ++n)
            if (Shown(position, ("Level" + std::to_string(n) + "Stars").c_str())) shown = n, ++count;
        return count == 1 ? shown : -1;
    }
    bool booted_ = false;
    // Appends to the Normal list only. Level 8 gets 800 points and 8 % 4 = 0 stars, so a passed
    // level may well have no stars.
    static void Pass(SettingsInfo& s, int levels) {
        for (int l = 1; l <= levels; ++l) s.normalScores.push_back(Entry(l, 100 * l, l % 4, true, 1, 0));
    }
};

TEST_F(LevelMenuTest, WithNothingPassedLevelOneIsOpenAndEveryPictureIsASilhouette) {
    OpenMenu();
    EXPECT_EQ(menu()->currentPage, 1);
    EXPECT_TRUE(Shown(1, "Unlocked"));
    EXPECT_FALSE(Shown(1, "Locked"));
    for (int p = 2; p <= 6; ++p) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(Shown(p, "Unlocked"));
        EXPECT_TRUE(Shown(p, "Locked"));
    }
    for (int p = 1; p <= 6; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(Silhouette(p));
        EXPECT_TRUE(Loot(p)->gameObject()->activeSelf());
        // The loot list counts from 0, so level 1 has entry 0.
        EXPECT_EQ(Loot(p)->overrideSprite, GameManager::gameData->lootItems[p - 1]);
        EXPECT_EQ(TextOf(p, "Caption"), std::to_string(p));
        // An unplayed level shows an empty text, not a zero; the total below does the same.
        EXPECT_EQ(TextOf(p, "Score"), "");
        EXPECT_EQ(StarsShown(p), 0);
    }
    EXPECT_EQ(GameObject::Find("Canvas/TotalScore")->GetComponent<engine::Text>()->text, "");
    EXPECT_TRUE(Obj("Canvas/Normal")->activeSelf());
    EXPECT_FALSE(Obj("Canvas/Easy")->activeSelf());
    EXPECT_FALSE(Obj("Canvas/Hard")->activeSelf());
}

TEST_F(LevelMenuTest, TheMenuOpensOnThePageOfTheNextLevelToPlay) {
    // The page is passed / 6 + 1 in whole numbers: 5 gives page 1, 6 gives page 2. A level is open
    // up to one past the last one passed, so with 8 passed, page 2 (levels 7 to 12) has 7, 8 and 9
    // open. The next level's picture is black in the rows for 6 and 8, but in colour in those for
    // 5 and 11, where it sits in position 6.
    struct Case {
        int passed, page;
        std::vector<bool> unlocked, silhouette;  // positions 1-6
    };
    const Case cases[] = {
        {5, 1, {true, true, true, true, true, true}, {false, false, false, false, false, false}},
        {6, 2, {true, false, false, false, false, false}, {true, true, true, true, true, true}},
        {8, 2, {true, true, true, false, false, false}, {false, false, true, true, true, true}},
        {11, 2, {true, true, true, true, true, true}, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passed);
        // Each row starts a fresh record and loads the scene again, since the page is chosen on
        // opening.
        OpenMenu([&](SettingsInfo& s) { Pass(s, c.passed); });
        EXPECT_EQ(menu()->latestLevelPassed, c.passed);
        EXPECT_EQ(menu()->currentPage, c.page);
        for (int p = 1; p <= 6; ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(Shown(p, "Unlocked"), c.unlocked[p - 1]);
            EXPECT_EQ(Shown(p, "Locked"), !c.unlocked[p - 1]);
            EXPECT_EQ(Silhouette(p), c.silhouette[p - 1]);
            // Page 2, position 3 gives 1 * 6 + 3 = 9.
            EXPECT_EQ(TextOf(p, "Caption"), std::to_string((c.page - 1) * 6 + p));
        }
    }
}

TEST_F(LevelMenuTest, ThePageButtonsStopAtBothEndsWithTheLockSound) {
    OpenMenu();
    // Silences what is still playing, so that the counts below cover the next press alone.
    GameManager::soundManager->audioSource->Stop();
    Press("Canvas/PreviousPage");
    EXPECT_EQ(menu()->currentPage, 1);
    EXPECT_EQ(Sounding("LevelLock"), 1);
    // Nothing is passed here, yet every page can be reached: locks stop a level from being played,
    // not a page from being looked at.
    for (int page = 2; page <= 17; ++page) {
        GameManager::soundManager->audioSource->Stop();
        Press("Canvas/NextPage");
        ASSERT_EQ(menu()->currentPage, page);
        EXPECT_EQ(Sounding("LevelPage"), 1);
    }
    // Page 17 holds levels 97 to 100; positions 5 and 6 are past the building's last level.
    for (int p = 1; p <= 4; ++p) {
        // Sixteen full pages of six come before page 17, so position 1 is level 97, whose picture
        // is entry 96 in the loot list.
        EXPECT_EQ(TextOf(p, "Caption"), std::to_string(96 + p));
        EXPECT_TRUE(Shown(p, "Locked"));
        EXPECT_TRUE(Loot(p)->gameObject()->activeSelf());
        EXPECT_EQ(Loot(p)->overrideSprite, GameManager::gameData->lootItems[95 + p]);
    }
    for (int p = 5; p <= 6; ++p) {
        EXPECT_FALSE(Shown(p, "Locked"));
        EXPECT_FALSE(Shown(p, "Unlocked"));
        EXPECT_FALSE(Loot(p)->gameObject()->activeSelf());
    }
    // Without this the page sound of the last successful turn could still be counted.
    GameManager::soundManager->audioSource->Stop();
    Press("Canvas/NextPage");
    EXPECT_EQ(menu()->currentPage, 17);
    EXPECT_EQ(Sounding("LevelLock"), 1);
    EXPECT_EQ(Sounding("LevelPage"), 0);
    // And back down again.
    Press("Canvas/PreviousPage");
    EXPECT_EQ(menu()->currentPage, 16);
    // Fifteen pages lie before page 16, so it begins at 15 * 6 + 1 = 91.
    EXPECT_EQ(TextOf(1, "Caption"), "91");
}

// With every level passed the menu opens on the last page; the positions past
// level 100 draw nothing, and come back on the page before.
TEST_F(LevelMenuTest, PositionsPastTheLastLevelShowNothing) {
    // 100 / 6 + 1 = 17, so the page rule holds even when no next level is left.
    OpenMenu([](SettingsInfo& s) { Pass(s, 100); });
    ASSERT_EQ(menu()->currentPage, 17);
    const char* parts[] = {"Caption", "Score", "Loot", "Locked", "Unlocked", "Level0Stars", "Level3Stars"};
    // Collects the names of the parts still visible, so a failure tells which one was drawn. It
    // looks through the parents, so hiding the whole button or hiding each part both count as
    // drawing nothing.
    auto drawn = [&](int position) {
        std::string out;
        for (const char* part : parts)
            if (Child(position, part)->activeInHierarchy()) out += std::string(part) + " ";
        return out;
    };
    for (int p = 1; p <= 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(TextOf(p, "Caption"), std::to_string(96 + p));
        EXPECT_TRUE(Child(p, "Caption")->activeInHierarchy());
        // The same l % 4 that Pass wrote: level 97 has one star, level 100 none.
        EXPECT_EQ(StarsShown(p), (96 + p) % 4);
    }
    for (int p = 5; p <= 6; ++p) EXPECT_EQ(drawn(p), "") << "position " << p;
    Press("Canvas/PreviousPage");
    for (int p = 5; p <= 6; ++p) {
        SCOPED_TRACE(p);
        // Page 16 starts after level 90, so these positions are levels 95 and 96, with 3 and 0
        // stars. A position blanked on page 17 must have its parts switched on again here.
        EXPECT_EQ(TextOf(p, "Caption"), std::to_string(90 + p));
        EXPECT_TRUE(Child(p, "Caption")->activeInHierarchy());
        EXPECT_TRUE(Child(p, "Unlocked")->activeInHierarchy());
        EXPECT_EQ(StarsShown(p), (90 + p) % 4);
    }
}

TEST_F(LevelMenuTest, ScoresStarsAndTheTotalCountOnlyWhatWasPlayedAtThisDifficulty) {
    OpenMenu([](SettingsInfo& s) {
        s.normalScores.push_back(Entry(1, 12345, 2, true, 1, 0));
        // It carries one star on record, but without a pass the menu must show neither stars nor
        // score.
        s.normalScores.push_back(Entry(2, 0, 1, false, 0, 3));  // only ever failed
        s.normalScores.push_back(Entry(3, 2000, 3, true, 2, 1));
        s.hardScores.push_back(Entry(4, 999, 3, true, 1, 0));  // another difficulty
    });
    EXPECT_EQ(TextOf(1, "Score"), "12,345");
    EXPECT_EQ(StarsShown(1), 2);
    EXPECT_EQ(TextOf(2, "Score"), "");
    EXPECT_EQ(StarsShown(2), 0);
    EXPECT_EQ(TextOf(3, "Score"), "2,000");
    EXPECT_EQ(StarsShown(3), 3);
    EXPECT_EQ(TextOf(4, "Score"), "");
    // 12,345 + 2,000. The 999 points from Hard stay out.
    EXPECT_EQ(GameObject::Find("Canvas/TotalScore")->GetComponent<engine::Text>()->text, "TOTAL SCORE: 14,345");
}

TEST_F(LevelMenuTest, StartingALevelPreparesItAndOpensTheOverview) {
    OpenMenu([](SettingsInfo& s) {
        Pass(s, 8);
        s.difficultyMode = DifficultyMode::Hard;
        // Pass fills the Normal list, and the menu reads the list of the chosen mode, so the
        // record is copied across. Without it level 9 would be locked.
        s.hardScores = s.normalScores;
    });
    EXPECT_TRUE(Obj("Canvas/Hard")->activeSelf());
    ASSERT_EQ(menu()->currentPage, 2);
    EXPECT_EQ(menu()->GetLevelCaptionByPosition(3), "9");
    // With 8 levels passed, level 9 is the one just opened, in position 3 of page 2.
    Press(ButtonPath(3) + "/Unlocked");
    Frame({});
    ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "LevelOverviewScene");
    GameData& gd = *GameManager::gameData;
    EXPECT_EQ(gd.levelNumber, 9);
    EXPECT_FALSE(settings().showTutorial);
    EXPECT_EQ(settings().difficultyLevel, 3.0f);
    EXPECT_EQ(gd.levelInfo->totalFloors(), 90);
    EXPECT_EQ(GameObject::Find("Canvas/TotalFloors")->GetComponent<engine::Text>()->text, "90");
    // Level 9 has entry 8, the same zero-based order as in the menu.
    EXPECT_EQ(GameObject::Find("Canvas/LootFrame/Loot")->GetComponent<engine::Image>()->overrideSprite, gd.lootItems[8]);
    EXPECT_EQ(GameObject::Find("Canvas/LevelName")->GetComponent<engine::Text>()->text, "LEVEL 1-9");
    // Its back button leads to the level menu again.
    Press("Canvas/Back");
    Frame({});
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "LevelMenuScene");
}

// Adds the way from the menu into the overview, and access to its item slots and the stock behind
// them.
class OverviewTest : public LevelMenuTest {
protected:
    // The stock is set before the scenes load, and level 1 is pressed because it is open even with
    // an empty record. The four numbers go to inventory entries 4 to 7: the first is Invisibility,
    // the second Adrenaline and the third TimeMachine, which the code's enum calls Clock.
    void OpenOverview(DifficultyMode mode, std::array<int, 4> stock) {
        OpenMenu([&](SettingsInfo& s) {
            s.difficultyMode = mode;
            for (int i = 0; i < 4; ++i) s.inventory[4 + i].available = stock[i];
        });
        Press(ButtonPath(1) + "/Unlocked");
        Frame({});
        ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "LevelOverviewScene");
        Frame({});  // the slots' first frame
    }
    static std::string Slot(const char* kind) { return std::string("Canvas/Items/") + kind; }
    static std::string CountText(const char* kind) {
        return GameObject::Find(Slot(kind) + "/Count")->GetComponent<engine::Text>()->text;
    }
    static bool Ticked(const char* kind) { return Obj(Slot(kind) + "/CheckMark")->activeSelf(); }
    // A reference into the live settings, so each read sees what the last press changed.
    InventoryItem& Item(CollectibleTypes kind) { return settings().inventory[static_cast<int>(kind)]; }
};

TEST_F(OverviewTest, TickingTakesAsManyAsTheDifficultyAllowsAndUntickingNone) {
    // The number taken is the smaller of the stock and the mode's limit: 1 on Easy, 2 on Normal, 3
    // on Hard. Hard with 5 in stock takes 3, but with 1 in stock it takes 1.
    struct Case {
        DifficultyMode mode;
        int stock, taken;
    };
    for (Case c : {Case{DifficultyMode::Normal, 5, 2}, Case{DifficultyMode::Hard, 5, 3}, Case{DifficultyMode::Hard, 1, 1},
                   Case{DifficultyMode::Easy, 4, 1}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " with " + std::to_string(c.stock));
        OpenOverview(c.mode, {0, c.stock, 0, 0});
        EXPECT_EQ(CountText("Adrenaline"), std::to_string(c.stock));
        EXPECT_EQ(CountText("Invisibility"), "");
        Press(Slot("Adrenaline"));
        EXPECT_TRUE(Ticked("Adrenaline"));
        EXPECT_EQ(Item(CollectibleTypes::AdrenalinePotion).activeCount, c.taken);
        // Ticking only marks items as active; the stock is not reduced until the level starts.
        EXPECT_EQ(Item(CollectibleTypes::AdrenalinePotion).available, c.stock);
        Press(Slot("Adrenaline"));
        EXPECT_FALSE(Ticked("Adrenaline"));
        EXPECT_EQ(Item(CollectibleTypes::AdrenalinePotion).activeCount, 0);
        EXPECT_EQ(Item(CollectibleTypes::AdrenalinePotion).available, c.stock);
    }
}

TEST_F(OverviewTest, AnEmptyKindOpensTheShopOrTheSignInWindowAndStaysUnticked) {
    OpenOverview(DifficultyMode::Normal, {0, 0, 0, 0});
    settings().set_optedInGameServicesCloud(false);
    // Earlier messages are dropped, so the line looked for below must come from this press.
    log.Clear();
    Press(Slot("Emp"));
    Frame({});
    EXPECT_FALSE(Ticked("Emp"));
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"GameServicesWindow-1"});
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - In order to open the store you need to sign in to Google in settings."));
    WindowManager::CloseAllWindows();
    Frame({});

    // Opted in: the store window, and what is bought there shows in the slot at once.
    settings().set_optedInGameServicesCloud(true);
    // Just enough for the three-pack: the purchase takes all 21 and the balance ends at 0.
    settings().coinBalance = 21;
    Press(Slot("Emp"));
    Frame({});
    EXPECT_FALSE(Ticked("Emp"));
    ASSERT_EQ(LiveWindows(), std::vector<std::string>{"StoreWindow-1"});
    Press("WindowCanvas/StoreWindow-1/Panel/Content/Products/Emp/Buy3");
    Frame({});
    Press("WindowCanvas/PurchaseItemWindow-1/Panel/Content/Proceed");
    Frame({});
    // The overview was not loaded again, so the slot has to pick up the purchase while it is open.
    EXPECT_EQ(CountText("Emp"), "3");
    EXPECT_EQ(settings().coinBalance, 0);
    WindowManager::CloseAllWindows();
    Frame({});
    Press(Slot("Emp"));
    EXPECT_TRUE(Ticked("Emp"));
    // Three are in stock now, but Normal allows two.
    EXPECT_EQ(Item(CollectibleTypes::EMP).activeCount, 2);
}

// The overview starts on START; an empty kind says so, and signed out it
// leads through a window offering the sign-in alone straight on to the store.
TEST_F(OverviewTest, AnEmptyKindLeadsThroughTheSignInToTheStore) {
    // TimeMachine is stocked so that a filled slot, with a count and no buying hint, can be
    // compared with the empty Emp.
    OpenOverview(DifficultyMode::Normal, {0, 0, 2, 0});
    EXPECT_EQ(engine::UINavigation::focused(), Obj("Canvas/Start")->GetComponent<engine::Selectable>());
    auto stock = [](const char* kind) { return Obj(Slot(kind) + "/Stock")->GetComponent<engine::Text>()->text; };
    EXPECT_EQ(stock("Emp"), "NONE: BUY");
    EXPECT_EQ(stock("TimeMachine"), "");
    EXPECT_EQ(CountText("TimeMachine"), "2");

    GameManager::DisconnectFromGameServices();
    Press(Slot("Emp"));
    Frame({});
    ASSERT_EQ(LiveWindows(), std::vector<std::string>{"GameServicesWindow-1"});
    EXPECT_TRUE(Obj("WindowCanvas/GameServicesWindow-1/Panel/Content/Connect")->activeInHierarchy());
    EXPECT_FALSE(Obj("WindowCanvas/GameServicesWindow-1/Panel/Content/Disconnect")->activeInHierarchy());
    Press("WindowCanvas/GameServicesWindow-1/Panel/Content/Connect");
    Frame({});
    // The sign-in is asked for once, and its success alone opens the store, without a second press
    // on the slot.
    EXPECT_EQ(services->authenticates, 1);
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"StoreWindow-1"});
    WindowManager::CloseAllWindows();
    Frame({});

    // Signed in, the window (from the main menu's buttons) offers the sign-out alone;
    // a sign-in that fails leads nowhere.
    WindowManager::OpenWindow(WindowType::GameServicesWindow, -1, "GameServicesWindow");
    Frame({});
    EXPECT_FALSE(Obj("WindowCanvas/GameServicesWindow-1/Panel/Content/Connect")->activeInHierarchy());
    EXPECT_TRUE(Obj("WindowCanvas/GameServicesWindow-1/Panel/Content/Disconnect")->activeInHierarchy());
    // Signs out again, so that the next press on the empty slot leads to the sign-in window.
    Press("WindowCanvas/GameServicesWindow-1/Panel/Content/Disconnect");
    Frame({});
    // The answer must be set before Connect is pressed, as that is when the sign-in is asked for.
    services->answer = Oxlumen::Gaming::SignInStatus::Canceled;
    Press(Slot("Emp"));
    Frame({});
    Press("WindowCanvas/GameServicesWindow-1/Panel/Content/Connect");
    Frame({});
    // Checks only that the store stayed shut; other windows may be open after a failed sign-in.
    for (const std::string& w : LiveWindows()) EXPECT_NE(w, "StoreWindow-1");
    // Closed without signing in, the next sign-in (from elsewhere) stays where it is.
    WindowManager::CloseAllWindows();
    services->answer = Oxlumen::Gaming::SignInStatus::Success;
    Press(Slot("Emp"));
    Frame({});
    Press("WindowCanvas/GameServicesWindow-1/Panel/Close");
    Frame({});
    // The wish to go on to the store belongs to the window that was closed. If it outlived that
    // window, this successful sign-in would open the store over whatever is on screen.
    GameManager::ConnectToGameServices(false);
    Frame({});
    EXPECT_TRUE(LiveWindows().empty());
}

// The ticked items leave the stock when the level starts, are saved at once,
// and wait in the level's slot.
TEST_F(OverviewTest, TickedItemsLeaveTheStockAndWaitInTheLevelsSlot) {
    OpenOverview(DifficultyMode::Normal, {0, 0, 5, 0});
    Press(Slot("TimeMachine"));
    Press("Canvas/Start");
    Frame({});
    // Normal takes 2 of the 5: 3 stay in stock and 2 go along as active.
    EXPECT_EQ(Item(CollectibleTypes::Clock).available, 3);
    EXPECT_EQ(Item(CollectibleTypes::Clock).activeCount, 2);
    std::vector<uint8_t> bytes;
    // Reads the file back one frame after the start, before the level has loaded, so the new
    // counts cannot depend on a later save.
    ASSERT_TRUE(engine::Storage::ReadAll(Globals::SettingsFilePath, bytes));
    auto stored = SettingsInfo::FromByteArray(bytes);
    ASSERT_TRUE(stored);
    // Entry 6 is the same Clock item as above, now taken from the stored copy.
    EXPECT_EQ(stored->inventory[6].available, 3);
    EXPECT_EQ(stored->inventory[6].activeCount, 2);
    EXPECT_TRUE(stored->inventoryNeedsSaving);

    // The level does not come up at once, so frames are run until it does. The limit of 600 turns
    // a start that never finishes into a failed ASSERT instead of an endless loop.
    for (int i = 0; i < 600 && engine::Runtime::Get().activeSceneName() != "LevelScene"; ++i) Frame({});
    ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "LevelScene");
    Frame({});
    GameObject* slot = Obj("HUD/ItemSlots/TimeMachine");
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(Obj("HUD/ItemSlots/TimeMachine/Icon")->activeSelf());
    EXPECT_EQ(Obj("HUD/ItemSlots/TimeMachine/Count")->GetComponent<engine::Text>()->text, "2");
    // A kind that was not taken along leaves its slot without picture or number.
    EXPECT_FALSE(Obj("HUD/ItemSlots/Invisibility/Icon")->activeSelf());
    EXPECT_FALSE(Obj("HUD/ItemSlots/Invisibility/Count")->activeSelf());
}

// Leaving the overview without playing takes nothing: the next overview opens
// unticked and its start leaves the stock alone.
TEST_F(OverviewTest, AnOverviewLeftWithoutPlayingTakesNothingAlong) {
    OpenOverview(DifficultyMode::Normal, {4, 0, 0, 0});
    Press(Slot("Invisibility"));
    // Makes sure something was ticked; otherwise the checks after going back would hold without
    // proving anything.
    ASSERT_EQ(Item(CollectibleTypes::InvisPotion).activeCount, 2);
    Press("Canvas/Back");
    Frame({});
    ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "LevelMenuScene");
    // Goes in again by the button and not through OpenOverview, which would reset the inventory
    // and so hide a count left over from the first visit.
    Press(ButtonPath(1) + "/Unlocked");
    Frame({});
    EXPECT_FALSE(Ticked("Invisibility"));
    EXPECT_EQ(Item(CollectibleTypes::InvisPotion).activeCount, 0);
    Press("Canvas/Start");
    // All 4 are still there after the start, since nothing is ticked on this second visit.
    EXPECT_EQ(Item(CollectibleTypes::InvisPotion).available, 4);
}

}  // namespace
