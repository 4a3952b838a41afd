/*
 * Loads real scenes and steps them frame by frame to check what a running level does: its wiring
 * and light, the building it puts up, effects, sound, game over, restart and whole scripted runs.
 * Play prepares a level and loads its scene, and the tests then call Frames to move the game on.
 * What they compare is read from the shared GameData, from objects found in the scene and from
 * statics such as PauseMenu::isGamePaused. Statics, message bus and command line outlive a scene,
 * so SetUp and TearDown reset them. ScriptedRunTest starts at Bootstrap instead and judges a run
 * by its log lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "support/SceneLoads.h"
#include "engine/input/Input.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "foundation/GameData.h"
#include "foundation/abaseEntity.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "items/EffectDisplay.h"
#include "items/Effect_Adrenaline.h"
#include "items/Effect_Clock.h"
#include "items/Effect_Invis.h"
#include "items/Effect_Scared.h"
#include "items/Effect_Stunned.h"
#include "level/LevelInfo.h"
#include "level/LevelManager.h"
#include "player/PlayerController.h"
#include "progress/SettingsInfo.h"
#include "services/Connectivity.h"
#include "support/EngineFixture.h"
#include "ui/PauseMenu.h"
#include "support/LevelStart.h"
#include "SameBuilding.h"
#include "level/BuildingScene.h"

namespace {

// A test may call Play more than once. Each call prepares the level data again and loads the scene
// anew, so objects taken from the earlier scene have to be fetched again.
class LevelManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        MsgBus::MessageBus::Instance().Clear();
        engine::CommandLine::Clear();
        PauseMenu::isGamePaused = false;
        engine::Input::Reset();
        // The probe answers false for any address, so results don't depend on the network of the
        // machine the tests run on.
        Oxlumen::Networking::Connectivity::SetProbe([](const std::string&) { return false; });
    }
    void TearDown() override {
        // The probe is process-wide, so it is taken out again here; otherwise later tests would
        // run with this one.
        Oxlumen::Networking::Connectivity::SetProbe(nullptr);
        engine::CommandLine::Clear();
        Globals::ForceKeyboardInput = false;
        Globals::SlowDownFlyingPlatform = false;
        PauseMenu::isGamePaused = false;
        MsgBus::MessageBus::Instance().Clear();
        EngineTest::TearDown();
        GameManager::ResetStatics();
    }
    // Level n prepared as the level menu does, then its scene; an optional
    // script steers the hero with the keyboard reading.
    void Play(int level, const std::string& script = "") {
        if (!script.empty()) {
            // The stream is a temporary: it is flushed and closed at the end of its statement, so
            // the script is complete on disk before the scene is loaded.
            const std::string path = dataDir() + "/run.input";
            std::ofstream(path) << script;
            engine::CommandLine::Set("--keyboard", "");
            engine::CommandLine::Set("--input", path);
        }
        // Difficulty is left as it stands, so a test that wants another one sets it in
        // settingsInfo before calling Play.
        GameData& gd = GameManager::EnsureGameData();
        gd.settingsInfo->showTutorial = false;
        gd.levelInfo->PrepareNewLevel(gd.buildingNumber, level);
        // A failed ASSERT leaves Play but not the test that called it.
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
        testsupport::CloseHelpWindow();
    }
    // These accessors look their object up on each call, so they follow a newly loaded scene.
    // hero() and effects() dereference what they find, so a level scene must be loaded first.
    static LevelInfo& level() { return *GameManager::EnsureGameData().levelInfo; }
    static PlayerController& hero() { return *engine::GameObject::FindWithTag("Player")->GetComponent<PlayerController>(); }
    static EffectManager& effects() { return *level().effectManager.get(); }
    // The building's floors from the top, by design.
    static std::vector<std::string> Building() {
        std::vector<std::string> out;
        auto* b = engine::GameObject::Find("Level");
        engine::Transform* floors = b ? b->transform()->Find("Floors") : nullptr;
        // Without a "Level" or its "Floors" the loop does not run and the list is empty, which is
        // how a test notices that no building was put up.
        for (int i = 0; floors && i < floors->childCount(); ++i) {
            engine::Transform* f = floors->GetChild(i);
            std::string what = f->gameObject()->name();
            // and the items its spawn points drew, the stars, the coins
            f->gameObject()->Walk(false, [&](engine::GameObject& g) {
                // Names are appended in walking order, so two lists are equal only if the same
                // things come in the same order on each floor. Positions are not part of the
                // comparison.
                if (g.GetComponent<abaseEntity>() || g.CompareTag("Star")) what += " " + g.name();
                return true;
            });
            out.push_back(what);
        }
        return out;
    }
};

TEST_F(LevelManagerTest, WiringOnCreationAndTheBuildingOnTheFirstFrame) {
    Play(5);  // dark
    EXPECT_EQ(level().playerController.get(), &hero());
    ASSERT_NE(level().effectManager.get(), nullptr);
    ASSERT_NE(level().levelLight.get(), nullptr);
    EXPECT_EQ(level().starFloorsToSkipTop, 5);
    Frames(1);
    EXPECT_FALSE(Building().empty());
    EXPECT_FLOAT_EQ(level().levelLight->intensity, 0.25f);
    EXPECT_TRUE(engine::GameObject::FindWithTag("Player")->transform()->Find("Torch")->gameObject()->activeSelf());
    // x = -2.5 is where the top floor's HeroStart lies.
    EXPECT_EQ(hero().transform()->position(), engine::Vec2(-2.5f, 0));
    auto* name = engine::GameObject::Find("HUD")->transform()->Find("LevelName");
    ASSERT_NE(name, nullptr);

    // The second level runs in the same test, so the light and torch left by the dark one must be
    // switched back as well.
    Play(4);  // lit
    Frames(1);
    EXPECT_FLOAT_EQ(level().levelLight->intensity, 0.8f);
    EXPECT_FALSE(engine::GameObject::FindWithTag("Player")->transform()->Find("Torch")->gameObject()->activeSelf());
}

// What the player gets is what the checks certify: the level scene builds
// the building --check-floors plans for the level and difficulty from the
// rules' one item budget, item for item, with the same budget left.
TEST_F(LevelManagerTest, TheLevelSceneBuildsTheBuildingTheChecksPlan) {
    struct Case {
        int level;
        float difficulty;
    };
    for (Case c : {Case{1, 1}, Case{5, 3}, Case{21, 3}, Case{44, 2}}) {
        const std::string what = "level " + std::to_string(c.level) + " difficulty " + std::to_string(c.difficulty);
        // Set before Play, because the level is prepared and its scene loaded in there; the plan
        // below is made with the same number.
        GameManager::EnsureGameData().settingsInfo->difficultyLevel = c.difficulty;
        Play(c.level);
        Frames(1);
        auto* manager = engine::Runtime::Get().FindObjectOfType<LevelManager>();
        ASSERT_NE(manager, nullptr);
        const level::LevelSetup setup = level::LevelSetup::For(c.level, c.difficulty, false);
        // Reads back what the scene's own generator built and compares it with a plan computed
        // separately, without the scene.
        leveltest::ExpectSameBuilding(level::ReadBuilding(manager->levelGen()), level::PlanBuilding(setup), what);
        // A fatal failure inside a helper ends only the helper, so the loop has to stop itself.
        if (HasFatalFailure()) return;
    }
}

// While afraid, three draws a frame from the level's generator replace the
// input, in the order jump, left, right.
TEST_F(LevelManagerTest, TheAfraidHeroDrawsThreeNumbersPerFrame) {
    // The script holds right the whole time, so a frame that let the keyboard through would show
    // up as a wrong left or right.
    Play(1, "0-600 right\n");
    Frames(2);
    // Five seconds outlast the 120 frames checked, which are two seconds.
    effects().QueueEffect(std::make_unique<Effect_Scared>(5, true));
    int jumps = 0, lefts = 0, rights = 0;
    for (int i = 0; i < 120; ++i) {
        // A copy, not a reference: drawing from it foretells the coming frame without advancing
        // the level's generator.
        engine::Random expected = *level().rnd;
        // 0.15f widened to double is slightly more than 0.15, so the limit is written this way
        // rather than as a double literal.
        const bool jump = expected.NextDouble() < double(0.15f);
        const bool left = expected.NextDouble() < 0.5;
        // The third number is drawn even when left is already set; left then wins. Skipping the
        // draw would shift the numbers of later frames.
        const bool right = expected.NextDouble() < 0.5 ? !left : false;
        Frames(1);
        auto* mgr = engine::Runtime::Get().FindObjectOfType<LevelManager>();
        const InputValues& in = mgr->inputManager->inputValues;
        ASSERT_EQ(in.jumpInput, jump) << i;
        ASSERT_EQ(in.leftInput, left) << i;
        ASSERT_EQ(in.rightInput, right) << i;
        EXPECT_FALSE(in.leftInput && in.rightInput);
        // Equal next numbers show that both generators stand at the same place. The check itself
        // uses up a number on each side; the copy back afterwards keeps them in step, even after a
        // mismatch.
        EXPECT_EQ(level().rnd->NextU64(), expected.NextU64()) << "exactly three draws";
        *level().rnd = expected;
        jumps += jump, lefts += left, rights += right;
    }
    // Of 120 frames about 60 should go left (1/2), 30 right (1/2 of the rest) and 18 jump (0.15),
    // so these bounds leave room for chance.
    EXPECT_GT(lefts, 20);
    EXPECT_GT(rights, 20);
    EXPECT_LT(jumps, 40);
}

TEST_F(LevelManagerTest, AStunnedHeroHangsInTheAirWhileTheLevelClockRuns) {
    Play(1, "10 space\n");
    Frames(16);
    ASSERT_EQ(hero().movementData.movementState, MovementState::JUMPING);
    const engine::Vec2 at = hero().transform()->position();
    // Makes sure he is well off the floor; a hero standing on it would keep his position without
    // any stun.
    ASSERT_GT(at.y, 0.3f);
    const float clock = level().levelTimeRaw;
    effects().QueueEffect(std::make_unique<Effect_Stunned>(1, true));
    // 50 frames are 0.83 s, still within the stun of 1 s. The 15 after them bring it to 65 frames,
    // 5 past its end.
    Frames(50);
    EXPECT_EQ(hero().transform()->position(), at);
    EXPECT_NEAR(level().levelTimeRaw - clock, 50 / 60.0f, 1e-3);
    Frames(15);  // the stun is over: the jump goes on
    EXPECT_NE(hero().transform()->position(), at);
}

TEST_F(LevelManagerTest, ADarkLevelStartsWithTheThunderstormAndTheLevelMusic) {
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("Bootstrap"));
    Frames(1);
    auto thunder = [] {
        int n = 0;
        // A one-shot may have no clip, so that is checked before the name; the bool adds 0 or 1.
        for (auto& v : GameManager::soundManager->audioSource->PlayingOneShots())
            n += v.clip && v.clip->name() == "Thunderstorm";
        return n;
    };
    for (int lvl : {5, 4}) {
        SCOPED_TRACE(lvl);
        // Silences what the previous round left playing, or the thunder of level 5 could be
        // counted for level 4.
        GameManager::soundManager->StopAudio();
        Play(lvl);
        Frames(1);
        EXPECT_EQ(thunder(), lvl == 5 ? 1 : 0);
        auto* music = GameManager::musicManager->audioSource.get();
        ASSERT_TRUE(music->clip());
        EXPECT_EQ(music->clip()->name(), "LevelMusic");
    }
}

TEST_F(LevelManagerTest, AfterGameOverNoInputMovesTheHero) {
    // Started for real, so the siren (3 s) holds the level open meanwhile.
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("Bootstrap"));
    Frames(1);
    // Right stays held past the last frame checked, so the hero would run on if game over did not
    // stop him.
    Play(1, "0-600 right\n");
    Frames(5);
    MsgBus::MessageBus::Instance().Publish(MSG_GameOver());
    // Checked with no frame in between: the message takes effect within Publish.
    EXPECT_EQ(level().movementSpeedMultiplier, 0);
    const engine::Vec2 at = hero().transform()->position();
    // 120 frames are 2 s, less than the siren's 3 s, so the level scene is still the active one.
    Frames(120);
    ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "LevelScene");
    EXPECT_EQ(hero().transform()->position(), at);
    EXPECT_EQ(hero().movementData.runSpeed, 0);
}

// The speed factor is put back by an adrenaline potion running out, by the
// hero leaving a steam spout or a guard: none of that frees a caught hero.
TEST_F(LevelManagerTest, NothingThatRestoresHisSpeedFreesACaughtHero) {
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("Bootstrap"));
    Frames(1);
    for (bool potion : {true, false}) {
        SCOPED_TRACE(potion ? "an adrenaline potion runs out" : "the speed factor is put back");
        Play(1, "0-600 right\n");
        Frames(5);
        if (potion) effects().QueueEffect(std::make_unique<Effect_Adrenaline>(0.5f, true));
        // Lets the queued potion start before the game is over. Its 0.5 s are 30 frames, so it
        // runs out during the 60 that follow.
        Frames(1);
        MsgBus::MessageBus::Instance().Publish(MSG_GameOver());
        const engine::Vec2 at = hero().transform()->position();
        if (!potion) level().movementSpeedMultiplier = 1;
        Frames(60);
        ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "LevelScene");
        // The factor really is back at 1 in both rounds, so something other than the factor must
        // be holding him.
        EXPECT_EQ(level().movementSpeedMultiplier, 1);
        EXPECT_EQ(hero().transform()->position(), at);
    }
}

TEST_F(LevelManagerTest, ARestartBuildsTheSameBuildingAgainAndUnpauses) {
    Play(7);
    Frames(2);
    const int counted = level().floorCountIndex;
    const auto first = Building();
    // Rules out that the comparison after the restart passes on two empty lists.
    ASSERT_GT(first.size(), 50u);
    PauseMenu::PauseOrUnpause(true);
    engine::Runtime::Get().FindObjectOfType<LevelManager>()->RestartLevel();
    // The same number of frames as before the restart, so that the floor counts can be compared.
    Frames(2);
    EXPECT_FALSE(PauseMenu::isGamePaused);
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_EQ(Building(), first);
    EXPECT_EQ(level().floorCountIndex, counted) << "the new level counts from its top floor again";
}

// What the player sees of the effects: an icon with the seconds left per
// running effect, the hero's tint applied every frame, the slowed world's wash.
TEST_F(LevelManagerTest, TheHeadUpDisplayShowsEachRunningEffectWithItsSecondsLeft) {
    Play(1);
    Frames(2);
    auto* display = engine::Runtime::Get().FindObjectOfType<EffectDisplay>();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->shown().empty());
    effects().QueueEffect(std::make_unique<Effect_Invis>(5, true));
    effects().QueueEffect(std::make_unique<Effect_Clock>(12, true));
    // 31 frames are 0.52 s: of 5 s about 4.48 are left, shown as 4.5, and of 12 s about 11.48,
    // shown as 12.
    Frames(31);  // half a second of real time
    EXPECT_EQ(display->shown(), (std::vector<std::string>{"Invisibility 4.5", "Clock 12"}));
    EXPECT_TRUE(display->slots[0]->activeSelf());
    EXPECT_TRUE(display->slots[1]->activeSelf());
    EXPECT_FALSE(display->slots[2]->activeSelf());
    EXPECT_TRUE(display->slowMotionOverlay->activeSelf());
    EXPECT_FLOAT_EQ(hero().spriteRenderer->color.a, 0.25f);
    // Now 331 frames or 5.52 s have gone: invisibility is over and its icon dropped, and the clock
    // has about 6.48 s left, shown as 6.5.
    Frames(60 * 5);
    EXPECT_EQ(display->shown(), (std::vector<std::string>{"Clock 6.5"}));
    EXPECT_FLOAT_EQ(hero().spriteRenderer->color.a, 1);
    // 751 frames in total are 12.52 s, just past the clock's 12.
    Frames(60 * 7);
    EXPECT_TRUE(display->shown().empty());
    EXPECT_FALSE(display->slots[0]->activeSelf());
    EXPECT_FALSE(display->slowMotionOverlay->activeSelf());
}

// The scripted runs of the README, played in process through the whole
// start-up: bootstrap, loading scene, level, and what the level leads to.
class ScriptedRunTest : public LevelManagerTest {
protected:
    // The run's log with its scene loads marked in, "[scene NAME]".
    std::vector<std::string> Run(const std::string& scriptAsset, int maxFrames, const std::string& until) {
        auto script = engine::Assets::Find("input/" + scriptAsset);
        // ASSERT can't be used in a function that returns a value, so the failure is recorded here
        // and the early return is written out.
        EXPECT_TRUE(script.has_value());
        if (!script) return {};
        engine::CommandLine::Set("--level", "1");
        engine::CommandLine::Set("--slow-platforms", "");
        engine::CommandLine::Set("--keyboard", "");
        engine::CommandLine::Set("--input", *script);
        // Set up before Bootstrap is loaded, so that this first load is in the timeline too.
        testsupport::SceneTimeline timeline;
        EXPECT_TRUE(engine::Runtime::Get().LoadSceneNow("Bootstrap"));
        // Ends at the wanted scene or when the frames run out. Running out is not reported here,
        // so the caller checks the active scene.
        for (int i = 0; i < maxFrames && engine::Runtime::Get().activeSceneName() != until; ++i) Frames(1);
        return timeline.lines();
    }
    static std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& pattern) {
        std::vector<std::string> out;
        std::regex re(pattern);
        // The pattern may match anywhere in a line unless it is anchored with ^, and matches keep
        // their order in the log.
        for (auto& l : lines)
            if (std::regex_search(l, re)) out.push_back(l);
        return out;
    }
};

TEST_F(ScriptedRunTest, TheFinishScriptPlaysFromTheLoadingSceneToTheSuccessScene) {
    // 12000 frames allow 200 s of play.
    auto lines = Run("finish-level-1.input", 12000, "SuccessScene");
    ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "SuccessScene");
    EXPECT_EQ(Matching(lines, "^\\[scene "), (std::vector<std::string>{"[scene Bootstrap]", "[scene LoadingScene]",
                                                                       "[scene LevelScene]", "[scene SuccessScene]"}));
    // The index starts at 0, so 50 counted floors leave it at 49.
    EXPECT_EQ(level().floorCountIndex, 49) << "every floor of the 50 counted";
    EXPECT_GT(level().levelTimeRaw, 30);  // played, not skipped: the 49 falls alone take 22 s
}

TEST_F(ScriptedRunTest, ThePauseScriptPausesResumesAndRestarts) {
    // "PauseOrUn" is the part that both spellings in the log share. Each call logs the state asked
    // for and the one still in force, hence the opposite values in its first line.
    auto lines = Run("pause-restart-level-1.input", 600, "");
    // The restart is the level scene's second load, after the restart unpaused.
    EXPECT_EQ(Matching(lines, "PauseOrUn|^\\[scene LevelScene"),
              (std::vector<std::string>{
                  "[scene LevelScene]",
                  "OXLUMEN-LOG - PauseOrUnpause - New State: True - isGamePaused: False",
                  "OXLUMEN-LOG - PauseOrUnPause - TimeScale: 0",
                  "OXLUMEN-LOG - PauseOrUnpause - New State: False - isGamePaused: True",
                  "OXLUMEN-LOG - PauseOrUnPause - TimeScale: 1",
                  "OXLUMEN-LOG - PauseOrUnpause - New State: True - isGamePaused: False",
                  "OXLUMEN-LOG - PauseOrUnPause - TimeScale: 0",
                  "OXLUMEN-LOG - PauseOrUnpause - New State: False - isGamePaused: True",
                  "OXLUMEN-LOG - PauseOrUnPause - TimeScale: 1",
                  "[scene LevelScene]",
              }));
    // The script went on in the restarted level: he ran left, down the hole.
    EXPECT_LT(hero().transform()->position().x, -5);
    EXPECT_FALSE(PauseMenu::isGamePaused);
}

}  // namespace
