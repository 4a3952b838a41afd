// Words for the hands in use, and labels that say what they count: the
// level's key hints go on a phone, help talks of taps, the reward window says
// what was collected and when the next is due, results say points.
#include "MenuFixture.h"

#include "engine/platform/Clock.h"
#include "level/LevelInfo.h"

using menutest::Obj;

namespace {

// What the tests share: reading a label by its object path and making a tap. Which words appear
// follows the kind of input used last, so the order of taps and key presses within a test matters.
class InputWordsTest : public menutest::MenuTest {
protected:
    // A missing path is reported here but comes back as null, because a fatal ASSERT cannot be
    // used in a function that returns a value.
    static engine::Text* TextAt(const std::string& path) {
        engine::GameObject* go = Obj(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<engine::Text>() : nullptr;
    }
    // Down and up go in separate frames at the same point, so the game sees a finished tap and no
    // drag.
    void Touch() {
        Frame({testsupport::FingerEvent(SDL_FINGERDOWN, 7, 0.5f, 0.5f)});
        Frame({testsupport::FingerEvent(SDL_FINGERUP, 7, 0.5f, 0.5f)});
    }
};

TEST_F(InputWordsTest, TheLevelsKeyHintsGoWhileTouchIsInUse) {
    Boot();
    settings().showTutorial = false;
    // The item hints are children of each slot's Icon, which stays inactive while nothing of that
    // kind is active, so both kinds get a count.
    settings().inventory[static_cast<int>(CollectibleTypes::InvisPotion)].activeCount = 1;
    settings().inventory[static_cast<int>(CollectibleTypes::EMP)].activeCount = 2;
    GameManager::gameData->levelInfo->PrepareNewLevel(1, 3);
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
    Frame({});
    Frame({});
    const std::vector<std::string> hints{"HUD/PausePanel/Box/Keys", "HUD/ItemSlots/Invisibility/Icon/Key",
                                         "HUD/ItemSlots/Emp/Icon/Key"};
    // Escape would count as keyboard input and bring the hints back, so the pause goes through the
    // button. The ASSERT leaves only this lambda, not the test.
    auto pause = [this] {
        Press("HUD/PauseButton");  // the II button, as a finger would
        Frame({});
        ASSERT_TRUE(Obj("HUD/PausePanel")->activeInHierarchy());
    };
    auto resume = [this] {
        Press("HUD/PausePanel/Box/Resume");
        Frame({});
    };
    pause();
    for (const std::string& h : hints) EXPECT_TRUE(TextAt(h)->enabled()) << h;
    resume();
    Touch();
    pause();
    for (const std::string& h : hints) EXPECT_FALSE(TextAt(h)->enabled()) << h;
    resume();
    // One key press is enough to switch back from touch; the hints must return on the next pause.
    Key(SDL_SCANCODE_RIGHT);
    pause();
    for (const std::string& h : hints) EXPECT_TRUE(TextAt(h)->enabled()) << h;
    EXPECT_EQ(TextAt("HUD/PausePanel/Box/Keys")->text, "Escape resumes, R restarts");
}

TEST_F(InputWordsTest, HelpTalksOfTapsOnATouchScreenAndOfKeysOtherwise) {
    Boot();
    Press("Canvas/Help");
    Frame({});
    engine::Text* controls = TextAt("WindowCanvas/HelpWindow-1/Panel/Content/Controls");
    ASSERT_NE(controls, nullptr);
    EXPECT_NE(controls->text.find("arrows"), std::string::npos);
    EXPECT_NE(controls->text.find("Gamepad"), std::string::npos);
    WindowManager::CloseAllWindows();
    Touch();
    Press("Canvas/Help");
    Frame({});
    // The first window was closed, so its label must be looked up again.
    controls = TextAt("WindowCanvas/HelpWindow-1/Panel/Content/Controls");
    ASSERT_NE(controls, nullptr);
    // rfind with position 0 matches only at the start, so this is a "begins with" check.
    EXPECT_EQ(controls->text.rfind("CONTROLS\r\nTap", 0), 0u) << controls->text;
    for (const char* desk : {"arrow", "space", "Escape", "Gamepad"}) EXPECT_EQ(controls->text.find(desk), std::string::npos) << desk;
}

// Collected on day 2 at 20:00 UTC by a player two hours east of it.
TEST_F(InputWordsTest, TheRewardWindowSaysWhatWasCollectedAndWhenTheNextIsDue) {
    // The last reward lies 25 hours back and one is accepted, so day 2 can be collected. At UTC+2,
    // 20:00 UTC reads 22:00, the hour the text names for tomorrow.
    engine::ScopedClock clock(engine::DateTime::FromParts(2026, 12, 24, 20, 0, 0), engine::TimeSpan::FromHours(2));
    Boot();
    settings().set_optedInGameServicesCloud(true);
    settings().rewardsAccepted = 1;
    settings().lastRewardedDate = engine::DateTime::FromParts(2026, 12, 23, 19, 0, 0, engine::DateTimeKind::Utc);
    Press("Canvas/DailyRewards");
    Frame({});
    Press("WindowCanvas/DailyRewardWindow-1/Panel/Content/Day2/Accept");
    Frame({});
    engine::Text* body = TextAt("WindowCanvas/DailyRewardAcceptedWindow-1/Panel/Content/Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->text, "+6 COINS (DAY 2 OF 7) ARE IN YOUR PURSE.\nNEXT: 9 COINS (DAY 3), TOMORROW FROM 22:00.");
}

TEST_F(InputWordsTest, ResultsSayPointsAndTheDifficultyIsALabel) {
    Boot();
    for (const char* scene : {"SuccessScene", "FailScene"}) {
        SCOPED_TRACE(scene);
        GameManager::gameData->levelInfo->PrepareNewLevel(1, 2);
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow(scene));
        Frame({});
        for (const char* label : {"CoinsLabel", "GemsLabel", "StarScoreLabel", "BoostersLabel"}) {
            const std::string text = TextAt(std::string("Canvas/Results/") + label)->text;
            EXPECT_NE(text.find("POINTS"), std::string::npos) << label << ": " << text;
            // The word must be missing even from the object named BoostersLabel.
            EXPECT_EQ(text.find("BOOSTER"), std::string::npos) << text;
        }
    }
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelMenuScene"));
    Frame({});
    engine::GameObject* badge = Obj("Canvas/Normal");
    ASSERT_NE(badge, nullptr);
    // Without a Selectable the badge can be neither pressed nor focused.
    EXPECT_EQ(badge->GetComponent<engine::Selectable>(), nullptr);
    // No button face behind it: a word in the mode's colour.
    EXPECT_EQ(badge->GetComponent<engine::Image>()->activeSprite(), nullptr);
    EXPECT_EQ(badge->GetComponent<engine::Image>()->color.a, 0.0f);
    EXPECT_EQ(TextAt("Canvas/Normal/Label")->text, "DIFFICULTY\nNORMAL");
}

}  // namespace
