/*
 * Loads a clip for each music type at Awake and plays them through one audio source, so a new
 * track takes the place of the one before. The player's settings give the starting volume and
 * decide whether PlayMusicClip does anything. A missing clip or output is logged at Awake and
 * later skipped without a message. Messages from the bus raise the pitch while a track plays.
 */
#include "audio/MusicManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "progress/SettingsInfo.h"

namespace {
struct TrackRow {
    MusicType type;
    const char* clip;
};
constexpr TrackRow kTracks[] = {
    {MusicType::Level, "LevelMusic"},
    {MusicType::MainMenu, "MainMenuMusic"},
    {MusicType::Success, "SuccessMusic"},
    {MusicType::Fail, "FailMusic"},
};

// Null while there is no game data; music then counts as switched on and the output keeps its own
// volume.
SettingsInfo* Settings() {
    return GameManager::gameData ? GameManager::gameData->settingsInfo.get() : nullptr;
}
}  // namespace

void MusicManager::Awake() {
    music_.clear();
    for (const TrackRow& row : kTracks) {
        // A failed load still leaves an entry, holding a null clip, so GetClip returns null for it
        // just as for an unknown type.
        music_[row.type] = engine::AudioClip::Load(row.clip);
        if (!music_[row.type])
            engine::Log::Error(std::string("MusicManager: no music clip \"") + row.clip + "\" (audio/" + row.clip +
                               ".wav); that track is silent");
    }
    if (!audioSource)
        engine::Log::Error("MusicManager on \"" + gameObject()->name() + "\": field audioSource is not set; music is silent");
    else if (SettingsInfo* s = Settings())
        SetVolume(s->musicVolume);
    // Kept for as long as this component lives, which is the whole run.
    MsgBus::MessageBus::Instance().Subscribe<MSG_IncreaseAudioSpeed>(this, &MusicManager::HandleIncreaseAudioSpeed);
    // Lets OnDestroy skip the bus when Awake never ran.
    subscribed_ = true;
}

void MusicManager::OnDestroy() {
    // Only at the end of the run (or of a test): the bus must not call a dead handler.
    if (subscribed_)
        MsgBus::MessageBus::Instance().Unsubscribe<MSG_IncreaseAudioSpeed>(this, &MusicManager::HandleIncreaseAudioSpeed);
    subscribed_ = false;
}

void MusicManager::PlayMusicClip(MusicType audioMusicID) {
    SettingsInfo* s = Settings();
    // Returns without stopping a track that is already playing; that takes StopMusicClip.
    if (s && !s->playMusic) return;
    engine::AudioClipPtr clip = GetClip(audioMusicID);
    if (!clip || !audioSource) return;
    audioSource->SetClip(clip);
    // Undoes the speed-ups of the previous track.
    audioSource->SetPitch(1.0f);
    audioSource->Play();
}

engine::AudioClipPtr MusicManager::GetClip(MusicType audioMusicID) const {
    auto it = music_.find(audioMusicID);
    return it == music_.end() ? nullptr : it->second;
}

void MusicManager::StopMusicClip() {
    if (audioSource && audioSource->isPlaying()) audioSource->Stop();
}

void MusicManager::SetVolume(float volume) {
    if (audioSource) audioSource->SetVolume(volume);
}

void MusicManager::HandleIncreaseAudioSpeed(const MSG_IncreaseAudioSpeed& audioInfo) {
    // Increases add up until the next PlayMusicClip: two messages of 0.1 take the pitch from 1.0
    // to 1.2.
    if (audioSource) audioSource->SetPitch(audioSource->pitch() + audioInfo.increaseRate);
}

NABBER_STARTUP {
    using M = MusicType;
    engine::RegisterEnum<M>("MusicType",
                            {{"Level", M::Level}, {"MainMenu", M::MainMenu}, {"Success", M::Success}, {"Fail", M::Fail}});
}

NABBER_COMPONENT(MusicManager, "MusicManager") {
    t.Field("audioSource", &MusicManager::audioSource)
        .Action("PlayMusicClip", &MusicManager::PlayMusicClip)
        .Action("StopMusicClip", &MusicManager::StopMusicClip)
        .Action("SetVolume", &MusicManager::SetVolume);
}
