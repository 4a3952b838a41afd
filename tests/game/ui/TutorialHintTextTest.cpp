// What the tutorial's hint windows say matches what happened to the hero.
#include <algorithm>
#include <cctype>
#include <functional>

#include "MenuFixture.h"

#include "level/LevelInfo.h"

namespace {

class TutorialHintTextTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Boot();
        settings().showTutorial = true;
        GameManager::gameData->levelInfo->PrepareNewLevel(GameManager::gameData->buildingNumber, 0);
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
        Frame({});
        UIWindow* start = WindowManager::FindWindow(-1, WindowType::StartGameWindow);
        ASSERT_NE(start, nullptr);
        start->CloseButtonClick();
    }
    // Every text of the window, lower case.
    static std::string Words(WindowType type) {
        UIWindow* w = WindowManager::FindWindow(-1, type);
        if (!w) return "(no window)";
        std::string all;
        for (auto* t : w->gameObject()->GetComponentsInChildren<engine::Text>()) all += t->text + "\n";
        std::transform(all.begin(), all.end(), all.begin(), [](unsigned char c) { return std::tolower(c); });
        return all;
    }
};

TEST_F(TutorialHintTextTest, EachHintExplainsWhatHappened) {
    struct Case {
        const char* what;
        std::function<void()> publish;
        WindowType window;
        std::vector<const char*> says, never;
    } cases[] = {
        // A scorpion's sting slows the hero to half speed; it is no catch.
        {"poison", [] { MsgBus::MessageBus::Instance().Publish(MSG_Poisoned(2)); }, WindowType::TutorialGameOverWindow,
         {"scorpion", "half speed"}, {"caught you"}},
        {"catch", [] { MsgBus::MessageBus::Instance().Publish(MSG_GameOver()); }, WindowType::TutorialGameOverWindow,
         {"flying platform"}, {}},
        // Lasers never switch off by themselves: the beam turns, and only an EMP stops it.
        {"laser", [] { MsgBus::MessageBus::Instance().Publish(MSG_Stunned(1)); }, WindowType::TutorialStunWindow,
         {"laser", "turns", "emp"}, {"when they are off"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.publish();
        const std::string words = Words(c.window);
        for (const char* w : c.says) EXPECT_NE(words.find(w), std::string::npos) << w << " missing in:\n" << words;
        for (const char* w : c.never) EXPECT_EQ(words.find(w), std::string::npos) << w << " in:\n" << words;
        if (UIWindow* w = WindowManager::FindWindow(-1, c.window)) w->CloseButtonClick();
    }
}

}  // namespace
