/*
 * Checks that the sound and music managers load their clips, obey the player's settings and drive
 * two separate audio outputs. The fixture writes a small rig scene into a temporary asset root and
 * makes the global game data; a test then changes settings and calls Boot, which loads the scene
 * and fetches the managers and their outputs. Effects are judged by the one-shot voices on their
 * output, music by its clip, time and pitch. Two tests load the real Bootstrap scene instead, and
 * the last fixture repeats the setup on an open mixer and measures what is written.
 */
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "progress/SettingsInfo.h"
#include "services/Connectivity.h"
#include "support/DiskMix.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioSource;

namespace {
// The bootstrap object's audio half: the two managers on their outputs, made
// after the global state (as GameManager makes it) so the test picks the settings.
constexpr const char* kRig = R"({"objects": [{
  "name": "Boot",
  "components": [
    {"type": "MusicManager", "audioSource": "Boot/Music"},
    {"type": "SoundManager", "audioSource": "Boot/Effects"},
    {"type": "DontDestroyObject"}],
  "children": [
    {"name": "Music", "components": [{"type": "AudioSource", "loop": true}]},
    {"name": "Effects", "components": [{"type": "AudioSource"}]}]}]})";

class AudioManagersTest : public testsupport::EngineTest {
protected:
    // The clip cache is emptied so that a clip loaded by an earlier test cannot answer for one
    // this test should find, or fail to find, by itself.
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        AudioClip::ClearCache();
        // The process id keeps test processes running side by side from sharing a folder, which
        // TearDown deletes.
        root_ = (fs::temp_directory_path() / ("nabber-audio-rig-" + std::to_string(::getpid()))).string();
        fs::create_directories(root_ + "/scenes");
        std::ofstream(root_ + "/scenes/AudioRig.json") << kRig;
        std::ofstream(root_ + "/scenes/Elsewhere.json") << R"({"objects": [{"name": "Other"}]})";
        engine::Assets::AddRoot(root_);
        // Making the game data now, before a scene is loaded, lets a test set volumes and switches
        // that the managers will see when they wake.
        settings = GameManager::EnsureGameData().settingsInfo.get();
    }
    // The runtime is reset first, so the components go while the global state and the asset root
    // are still there.
    void TearDown() override {
        engine::Runtime::Get().Reset();
        GameManager::ResetStatics();
        engine::Assets::RemoveRoot(root_);
        AudioClip::ClearCache();
        fs::remove_all(root_);
        EngineTest::TearDown();
    }
    // Settings that should shape the start, such as the volumes, must be changed before this call,
    // because loading the scene wakes the managers.
    void Boot() {
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("AudioRig"));
        auto* boot = engine::GameObject::Find("Boot");
        ASSERT_NE(boot, nullptr);
        sound = boot->GetComponent<SoundManager>();
        music = boot->GetComponent<MusicManager>();
        effectsOut = sound->audioSource.get();
        musicOut = music->audioSource.get();
        ASSERT_NE(effectsOut, nullptr);
        ASSERT_NE(musicOut, nullptr);
    }
    // Holds the two scene files; it is also the only asset root left in the missing-clip test.
    std::string root_;
    // Points into the global game data and owns nothing. A test that calls
    // GameManager::ResetStatics must not use it afterwards.
    SettingsInfo* settings = nullptr;
    // This pointer and the three below are null until Boot and belong to the loaded scene, so they
    // are dead after Runtime::Reset. A plain scene change leaves them valid, as the rig carries a
    // DontDestroyObject.
    SoundManager* sound = nullptr;
    MusicManager* music = nullptr;
    AudioSource* effectsOut = nullptr;
    AudioSource* musicOut = nullptr;
};

struct EffectRow {
    AudioType type;
    const char* clip;
    float scale;
};
// Two types may share a clip, as Stun and Hit do with "Ouch", so rows are told apart by type and
// not by clip name. A new effect needs a row here, or the size check in the first test fails.
const std::vector<EffectRow> kTable = {
    {AudioType::CoinCollect, "CoinCollect", 0.1f},   {AudioType::GemCollect, "GemCollect", 0.6f},
    {AudioType::Stun, "Ouch", 1.0f},                 {AudioType::TimerUp, "Timer", 1.0f},
    {AudioType::LaserHit, "Electricity", 1.0f},      {AudioType::Siren, "Siren", 0.5f},
    {AudioType::Pause, "Pause", 0.7f},               {AudioType::Unpause, "Unpause", 0.7f},
    {AudioType::LevelLock, "LevelLock", 1.0f},       {AudioType::LevelPage, "LevelPage", 1.0f},
    {AudioType::Alarm, "Alarm", 0.5f},               {AudioType::Hit, "Ouch", 1.0f},
    {AudioType::Potion, "Potion", 3.0f},             {AudioType::Help, "Help", 1.0f},
    {AudioType::HarshNo, "HarshNo", 1.6f},           {AudioType::Punches, "Punches", 0.4f},
    {AudioType::StarCollect, "StarCollect", 2.0f},   {AudioType::TickTock, "TickTock", 2.5f},
    {AudioType::Thunderstorm, "Thunderstorm", 2.5f}, {AudioType::EMPBlastOn, "EMPBlastOn", 1.9f},
    {AudioType::EMPBlastOff, "EMPBlastOff", 1.9f},   {AudioType::SoapSud, "SoapSud", 0.5f},
    {AudioType::RewardAccepted, "RewardAccepted", 0.5f},
};
}  // namespace

TEST_F(AudioManagersTest, SetUpFillsBothTablesAndTakesTheVolumesFromTheSettings) {
    settings->soundEffectsVolume = 0.25f;
    settings->musicVolume = 0.4f;
    Boot();
    EXPECT_FLOAT_EQ(effectsOut->volume(), 0.25f);
    EXPECT_FLOAT_EQ(musicOut->volume(), 0.4f);
    EXPECT_TRUE(musicOut->loop()) << "the scene decides that music loops";

    // With equal sizes and each of the 23 different types found below, the manager cannot hold an
    // extra effect that this table lacks.
    ASSERT_EQ(sound->soundEffects().size(), kTable.size());
    for (const EffectRow& row : kTable) {
        const Audio* a = sound->GetAudio(row.type);
        ASSERT_NE(a, nullptr) << row.clip;
        ASSERT_TRUE(a->AudioClip) << row.clip;
        EXPECT_EQ(a->AudioClip->name(), row.clip);
        EXPECT_FLOAT_EQ(a->VolumeScale, row.scale) << row.clip;
    }
    // A type without an entry gives null, not some neighbouring effect.
    EXPECT_EQ(sound->GetAudio(static_cast<AudioType>(23)), nullptr);

    const std::pair<MusicType, const char*> tracks[] = {{MusicType::Level, "LevelMusic"},
                                                        {MusicType::MainMenu, "MainMenuMusic"},
                                                        {MusicType::Success, "SuccessMusic"},
                                                        {MusicType::Fail, "FailMusic"}};
    for (auto& [type, name] : tracks) {
        ASSERT_TRUE(music->GetClip(type)) << name;
        EXPECT_EQ(music->GetClip(type)->name(), name);
    }
    EXPECT_FALSE(music->GetClip(static_cast<MusicType>(7)));
    // Exactly one handler matters because speed rises add up: subscribed twice, two messages of
    // 0.25 would take the pitch to 2.0 instead of 1.5.
    EXPECT_EQ(MsgBus::MessageBus::Instance().HandlerCount<MSG_IncreaseAudioSpeed>(), 1u);
}

TEST_F(AudioManagersTest, LengthsAreTheClipsOwnWhetherEffectsAreOnOrOff) {
    Boot();
    // The game-over wait and the loot's removal use these two.
    float siren = sound->GetAudioClipLength(AudioType::Siren), alarm = sound->GetAudioClipLength(AudioType::Alarm);
    // The manager's answer is held against the clip loaded directly, then against rough lengths in
    // seconds, so a swapped or cut sound file shows up too.
    EXPECT_FLOAT_EQ(siren, AudioClip::Load("Siren")->length());
    EXPECT_FLOAT_EQ(alarm, AudioClip::Load("Alarm")->length());
    EXPECT_NEAR(siren, 3.0f, 0.05f);
    EXPECT_NEAR(alarm, 2.5f, 0.05f);
    // The switch silences effects but must not shorten the waits that are timed by their lengths.
    settings->playSoundEffects = false;
    EXPECT_FLOAT_EQ(sound->GetAudioClipLength(AudioType::Siren), siren);
    EXPECT_FLOAT_EQ(sound->GetAudioClipLength(AudioType::Alarm), alarm);
    EXPECT_FLOAT_EQ(sound->GetAudioClipLength(static_cast<AudioType>(-1)), 0.0f);
}

TEST_F(AudioManagersTest, EffectsPlayAtTheirScaleOfTheOutputVolumeAndOverlap) {
    settings->soundEffectsVolume = 0.2f;
    Boot();
    sound->PlayAudioClip(AudioType::Potion);
    auto voices = effectsOut->PlayingOneShots();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip->name(), "Potion");
    // 0.2 for the output times 3.0 for the effect; the gain is not clamped to the output's own
    // volume.
    EXPECT_FLOAT_EQ(voices[0].gain, 0.6f) << "Potion plays at three times the output's volume";

    // Two in one frame (a guard's list) both sound; neither cuts the other.
    std::vector<AudioType> list = {AudioType::Hit, AudioType::Punches};
    sound->PlayAudioClipList(&list);
    voices = effectsOut->PlayingOneShots();
    // Potion is still sounding as voice 0, so the list's two effects follow as voices 1 and 2 in
    // list order.
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_EQ(voices[1].clip->name(), "Ouch");
    EXPECT_EQ(voices[2].clip->name(), "Punches");
    EXPECT_FLOAT_EQ(voices[2].gain, 0.2f * 0.4f);

    sound->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(effectsOut->volume(), 0.5f);
    sound->StopAudio();
    EXPECT_FALSE(effectsOut->isPlaying());

    // An empty list, a null list and an unknown type are all accepted and start nothing. The check
    // after them relies on StopAudio having just emptied the output.
    std::vector<AudioType> empty;
    sound->PlayAudioClipList(&empty);
    sound->PlayAudioClipList(nullptr);
    sound->PlayAudioClip(static_cast<AudioType>(42));
    EXPECT_FALSE(effectsOut->isPlaying());
}

TEST_F(AudioManagersTest, EffectsOffPlaysNothingButLetsASoundingEffectFinish) {
    Boot();
    sound->PlayAudioClip(AudioType::Siren);
    // Changed after Boot on purpose: the switch is looked at on each play request, not just once
    // at the start.
    settings->playSoundEffects = false;
    sound->PlayAudioClip(AudioType::Alarm);
    auto voices = effectsOut->PlayingOneShots();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip->name(), "Siren");
    Frames(60);  // a second into the 3 s siren
    EXPECT_EQ(effectsOut->PlayingOneShots().size(), 1u);
    // With the 60 frames before, this makes 210 frames or 3.5 seconds, past the end of the 3
    // second siren.
    Frames(150);
    EXPECT_FALSE(effectsOut->isPlaying()) << "over after its length";
    settings->playSoundEffects = true;
    sound->PlayAudioClip(AudioType::Alarm);
    EXPECT_EQ(effectsOut->PlayingOneShots().size(), 1u);
}

TEST_F(AudioManagersTest, MusicOffLeavesTheOutputSilentAndKeepsWhatPlays) {
    settings->playMusic = false;
    Boot();
    music->PlayMusicClip(MusicType::Level);
    EXPECT_FALSE(musicOut->isPlaying());
    // A refused request does not even put the clip on the output, so nothing is left there to
    // start later.
    EXPECT_FALSE(musicOut->clip());

    // Switched on in the settings: the main-menu track starts at once.
    settings->playMusic = true;
    music->PlayMusicClip(MusicType::MainMenu);
    EXPECT_TRUE(musicOut->isPlaying());
    EXPECT_EQ(musicOut->clip()->name(), "MainMenuMusic");

    // Off again without stopping: asking for another track changes nothing.
    settings->playMusic = false;
    music->PlayMusicClip(MusicType::Fail);
    EXPECT_EQ(musicOut->clip()->name(), "MainMenuMusic");
    EXPECT_TRUE(musicOut->isPlaying());
    // Stopping works although music is switched off; only starting depends on the setting.
    music->StopMusicClip();
    EXPECT_FALSE(musicOut->isPlaying());
}

TEST_F(AudioManagersTest, AskingForThePlayingTrackRestartsItAndEveryTrackStartsAtPitchOne) {
    Boot();
    music->PlayMusicClip(MusicType::MainMenu);
    Frames(90);
    // 90 frames at 60 a second and pitch 1 are 1.5 seconds of track, far enough in for the restart
    // below to be visible.
    EXPECT_NEAR(musicOut->time(), 1.5f, 0.05f);
    music->PlayMusicClip(MusicType::MainMenu);
    EXPECT_NEAR(musicOut->time(), 0.0f, 1e-6f);
    EXPECT_TRUE(musicOut->isPlaying());

    auto& bus = MsgBus::MessageBus::Instance();
    bus.Publish(MSG_IncreaseAudioSpeed(0.25f));
    bus.Publish(MSG_IncreaseAudioSpeed(0.25f));
    // Each message adds to the current pitch: 1 + 0.25 + 0.25.
    EXPECT_FLOAT_EQ(musicOut->pitch(), 1.5f);
    Frames(60);
    // The track had just restarted at 0, so one second of frames at pitch 1.5 moves it 1.5 seconds
    // on.
    EXPECT_NEAR(musicOut->time(), 1.5f, 0.05f) << "the track runs faster";

    music->PlayMusicClip(MusicType::Level);
    // Without this reset a new track would inherit the speed-up of the one before.
    EXPECT_FLOAT_EQ(musicOut->pitch(), 1.0f);
    EXPECT_EQ(musicOut->clip()->name(), "LevelMusic");
    music->SetVolume(0.3f);
    EXPECT_FLOAT_EQ(musicOut->volume(), 0.3f);
}

TEST_F(AudioManagersTest, BothSurviveSceneChangesAndTheSpeedHandlerStaysSubscribed) {
    Boot();
    music->PlayMusicClip(MusicType::Level);
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("Elsewhere"));
    Frames(1);
    EXPECT_TRUE(musicOut->isPlaying()) << "scene changes do not stop the music";
    // The pitch can only change if the handler outlived the scene change together with its
    // manager: 1 + 0.5 gives 1.5.
    MsgBus::MessageBus::Instance().Publish(MSG_IncreaseAudioSpeed(0.5f));
    EXPECT_FLOAT_EQ(musicOut->pitch(), 1.5f);

    // When the run ends the handler goes with the component.
    engine::Runtime::Get().Reset();
    // A handler left behind would be called on a destroyed component by the next message. The
    // publish below shows that a message with no subscriber does no harm, and musicOut may no
    // longer be read here.
    EXPECT_EQ(MsgBus::MessageBus::Instance().HandlerCount<MSG_IncreaseAudioSpeed>(), 0u);
    MsgBus::MessageBus::Instance().Publish(MSG_IncreaseAudioSpeed(0.5f));
}

TEST_F(AudioManagersTest, MissingClipsAreSilentWithLengthZeroAndNamed) {
    // Only the rig's folder: no clip resource can be found.
    std::vector<std::string> saved = engine::Assets::Roots();
    // The loop runs over a copy, since removing roots changes the list itself. The rig's folder is
    // removed with the rest and added again, because Boot still needs its scene file.
    for (auto& r : saved) engine::Assets::RemoveRoot(r);
    engine::Assets::AddRoot(root_);
    // Has to exist before Boot, as the managers report missing clips while the scene loads.
    engine::LogCapture log;
    Boot();
    EXPECT_TRUE(log.Contains("SoundManager: no sound clip \"Siren\" (audio/Siren.wav); that effect is silent"));
    EXPECT_TRUE(log.Contains("MusicManager: no music clip \"MainMenuMusic\" (audio/MainMenuMusic.wav); that track is silent"));
    // The other roots come back for the tests that follow; the rig's folder is skipped because it
    // is already registered. The checks below still expect silence, so what was missing at boot
    // stays missing for these managers.
    for (auto& r : saved)
        if (r != root_) engine::Assets::AddRoot(r, false);
    EXPECT_FLOAT_EQ(sound->GetAudioClipLength(AudioType::Siren), 0.0f);
    const Audio* a = sound->GetAudio(AudioType::Siren);
    ASSERT_NE(a, nullptr) << "the entry exists without its clip";
    EXPECT_FALSE(a->AudioClip);
    sound->PlayAudioClip(AudioType::Siren);
    EXPECT_FALSE(effectsOut->isPlaying());
    music->PlayMusicClip(MusicType::MainMenu);
    EXPECT_FALSE(musicOut->isPlaying());
    EXPECT_FALSE(music->GetClip(MusicType::MainMenu));
}

TEST_F(AudioManagersTest, TheRealBootstrapSceneWiresBothManagersToTheirOutputs) {
    GameManager::ResetStatics();  // the real start-up makes the global state itself
    Oxlumen::Networking::Connectivity::SetProbe([](const std::string&) { return false; });
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("Bootstrap"));
    Oxlumen::Networking::Connectivity::SetProbe(nullptr);
    ASSERT_TRUE(GameManager::soundManager);
    ASSERT_TRUE(GameManager::musicManager);
    AudioSource* fx = GameManager::soundManager->audioSource.get();
    AudioSource* mus = GameManager::musicManager->audioSource.get();
    ASSERT_TRUE(fx && mus);
    // On a shared output, stopping the effects would also stop the music.
    EXPECT_NE(fx, mus);
    EXPECT_TRUE(mus->loop());
    EXPECT_NEAR(GameManager::soundManager->GetAudioClipLength(AudioType::Siren), 3.0f, 0.05f);
    EXPECT_FALSE(mus->isPlaying());
    Frames(3);  // on to the main menu, which asks for its track; the bootstrap object stays
    ASSERT_TRUE(GameManager::musicManager);
    EXPECT_TRUE(mus->isPlaying());
    ASSERT_TRUE(mus->clip());
    EXPECT_EQ(mus->clip()->name(), "MainMenuMusic");
}

// The saved record is loaded before the two managers wake: a player's volumes
// are the outputs' volumes from the first frame.
TEST_F(AudioManagersTest, TheBootstrapSetsTheOutputsFromTheSavedRecord) {
    GameManager::ResetStatics();
    Oxlumen::Networking::Connectivity::SetProbe([](const std::string&) { return false; });
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("Bootstrap"));
    SettingsInfo& saved = *GameManager::gameData->settingsInfo;
    saved.musicVolume = 0.3f;
    saved.soundEffectsVolume = 0.2f;
    saved.SaveSettings();
    // Imitates quitting and starting again: scene and global state are dropped, so the volumes
    // checked below can only come from the saved record. The reference to the old settings must
    // not be used past this point.
    engine::Runtime::Get().Reset();
    GameManager::ResetStatics();
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("Bootstrap"));
    Oxlumen::Networking::Connectivity::SetProbe(nullptr);
    ASSERT_TRUE(GameManager::soundManager && GameManager::musicManager);
    EXPECT_NEAR(GameManager::musicManager->audioSource.get()->volume(), 0.3f, 1e-6);
    EXPECT_NEAR(GameManager::soundManager->audioSource.get()->volume(), 0.2f, 1e-6);
}

// The same managers on the real mixer (SDL's disk driver writes the mix to a file).
class AudioManagersOnDiskTest : public AudioManagersTest {
protected:
    void SetUp() override {
        AudioManagersTest::SetUp();
        // The mix is in place before the audio system opens, and TearDown takes them down in the
        // opposite order.
        mix = std::make_unique<testsupport::DiskMix>(dataDir());
        ASSERT_TRUE(engine::AudioSystem::Open(false));
    }
    void TearDown() override {
        // Sources are destroyed before the mixer closes beneath them. The base TearDown resets the
        // runtime again, which by then is empty.
        engine::Runtime::Get().Reset();
        engine::AudioSystem::Close();
        mix.reset();
        AudioManagersTest::TearDown();
    }
    std::unique_ptr<testsupport::DiskMix> mix;
};

TEST_F(AudioManagersOnDiskTest, MusicOffIsSilentAndAnEffectIsHeardWherePlayed) {
    settings->playMusic = false;
    Boot();
    music->PlayMusicClip(MusicType::Level);
    // MixFor returns the end position of what was mixed, so this range covers everything from the
    // start of the output.
    size_t b = mix->MixFor(0.3);
    EXPECT_EQ(mix->Peak(0, b), 0) << "music off: the output stays silent";

    sound->PlayAudioClip(AudioType::Potion);
    // Marking the position now keeps the silence checked above out of the measured range, which
    // holds only what is mixed after the effect was started.
    size_t a = mix->Written();
    b = mix->MixFor(0.4);
    EXPECT_GT(mix->Peak(a, b), 2000) << "the potion's bubbles are in the mix";

    settings->playMusic = true;
    music->PlayMusicClip(MusicType::Level);
    a = mix->Written();
    b = mix->MixFor(0.5);
    EXPECT_GT(mix->Peak(a, b), 2000) << "the level music is in the mix";
}
