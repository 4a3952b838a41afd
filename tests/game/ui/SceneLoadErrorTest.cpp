// A screen that does not load: the player sees why and gets back to the main
// menu; without a window the run ends with exit code 1.
#include <filesystem>
#include <fstream>

#include "MenuFixture.h"
#include "engine/core/Assets.h"
#include "engine/core/CommandLine.h"
#include "engine/ui/Graphic.h"
#include "ui/SceneLoadError.h"

namespace {

// Feeds the engine a scene file it cannot build and checks what the player is left with. SetUp
// writes Broken.json below the data folder and adds that folder as an asset root; TearDown removes
// the same root_ and clears the command line, so neither reaches the next test. Two tests load
// "Broken" by name, with and without --headless, and the last one checks the line breaking of the
// reason by itself.
class SceneLoadErrorTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        root_ = dataDir() + "/assets";
        std::filesystem::create_directories(root_ + "/scenes");
        std::ofstream(root_ + "/scenes/Broken.json") << "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}";
        engine::Assets::AddRoot(root_);
    }
    void TearDown() override {
        engine::Assets::RemoveRoot(root_);
        engine::CommandLine::Clear();
        MenuTest::TearDown();
    }
    std::string root_;
};

TEST_F(SceneLoadErrorTest, TheReasonShowsWithAWayBackToTheMainMenu) {
    Boot();
    // The second pass starts from the main menu that the first pass went back to.
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "in the background" : "at the end of the frame");
        if (async) engine::Runtime::Get().LoadSceneAsync("Broken");
        else engine::Runtime::Get().LoadScene("Broken");
        for (int i = 0; i < 4; ++i) Frame({});
        ASSERT_EQ(engine::Runtime::Get().activeSceneName(), SceneLoadError::kSceneName);
        engine::GameObject* reason = engine::GameObject::Find("Canvas/Reason");
        ASSERT_NE(reason, nullptr);
        // This refers into the live component, so the text is read before the menu button takes
        // the scene away.
        const std::string& text = reason->GetComponent<engine::Text>()->text;
        EXPECT_NE(text.find("The scene \"Broken\" did not load:"), std::string::npos) << text;
        EXPECT_NE(text.find("Broken.json"), std::string::npos) << text;
        EXPECT_NE(text.find("unknown component type \"Nope\""), std::string::npos) << text;
        EXPECT_FALSE(engine::Runtime::Get().quitRequested());
        Press("Canvas/MainMenu");
        Frame({});
        EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");
    }
    EXPECT_EQ(engine::Runtime::Get().TakeExitCode(), 0);
}

// With --headless the old scene stays active and a quit is requested in place of the error screen.
TEST_F(SceneLoadErrorTest, WithoutAWindowTheRunEndsWithExitCode1) {
    Boot();
    engine::CommandLine::Set("--headless", "");
    engine::Runtime::Get().LoadScene("Broken");
    Frame({});
    EXPECT_TRUE(engine::Runtime::Get().quitRequested());
    EXPECT_EQ(engine::Runtime::Get().TakeExitCode(), 1);
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");
}

TEST(SceneLoadErrorWrap, LongReasonsBreakAtSpacesOrWithin) {
    // Adding " three" to "one two" would make 13 characters, over 9, so the space becomes the
    // break.
    EXPECT_EQ(SceneLoadError::Wrap("one two three four", 9), "one two\nthree\nfour");
    // The 23-character word is cut after 8 and 16 without losing a character, and " bad" does not
    // fit behind the remaining 7.
    EXPECT_EQ(SceneLoadError::Wrap("/a/very/long/path.json: bad", 8), "/a/very/\nlong/pat\nh.json:\nbad");
    EXPECT_EQ(SceneLoadError::Wrap("", 8), "");
}

}  // namespace
