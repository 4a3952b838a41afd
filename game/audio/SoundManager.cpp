/*
 * Loads the clips of a fixed effect table at Awake and plays them as one-shots on a single audio
 * source, each with its own loudness. Both ways of playing go through PlayAudioClip, which looks
 * the effect up with GetAudio and gives up quietly if effects are off, the clip is missing or
 * there is no output. The registrations at the end let scene data name the effects and call some
 * of the methods.
 */
#include "audio/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "progress/SettingsInfo.h"

namespace {
// One effect before loading. The scale is relative to the output's volume and may exceed 1: with
// the output at 0.5, Potion's 3.0 asks for 1.5, and CoinCollect's 0.1 for 0.05.
struct EffectRow {
    AudioType type;
    const char* clip;
    float volumeScale;
};
// The effect table: value, clip resource, loudness against the output.
constexpr EffectRow kEffects[] = {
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

// The player's record; null only before start-up made the global state.
SettingsInfo* Settings() {
    return GameManager::gameData ? GameManager::gameData->settingsInfo.get() : nullptr;
}
}  // namespace

void SoundManager::Awake() {
    soundEffects_.clear();
    for (const EffectRow& row : kEffects) {
        // Entries are keyed by effect, not by clip: Stun and Hit both load "Ouch", yet each has
        // its own entry and could be given its own scale.
        soundEffects_[row.type] = Audio{engine::AudioClip::Load(row.clip), row.volumeScale};
        if (!soundEffects_[row.type].AudioClip)
            engine::Log::Error(std::string("SoundManager: no sound clip \"") + row.clip + "\" (audio/" + row.clip +
                               ".wav); that effect is silent");
    }
    // Checked after the table is filled, so GetAudioClipLength still works without an output.
    if (!audioSource) {
        engine::Log::Error("SoundManager on \"" + gameObject()->name() + "\": field audioSource is not set; effects are silent");
        return;
    }
    if (SettingsInfo* s = Settings()) SetVolume(s->soundEffectsVolume);
}

void SoundManager::PlayAudioClip(AudioType audioType) {
    SettingsInfo* s = Settings();
    // Read on each call, so switching effects off in the settings applies from the next sound.
    // Without settings, effects count as on.
    if (s && !s->playSoundEffects) return;
    const Audio* a = GetAudio(audioType);
    if (!a || !a->AudioClip || !audioSource) return;
    audioSource->PlayOneShot(a->AudioClip, a->VolumeScale);
}

void SoundManager::PlayAudioClipList(const std::vector<AudioType>* soundEffects) {
    if (!soundEffects) return;
    // An effect listed twice is started twice, and the effects setting holds for each one.
    for (AudioType t : *soundEffects) PlayAudioClip(t);
}

// An effect whose clip failed to load still has an entry, so callers must check AudioClip as well
// as the pointer. The pointer leads into the map and is valid only until Awake clears it.
const Audio* SoundManager::GetAudio(AudioType audioType) const {
    auto it = soundEffects_.find(audioType);
    return it == soundEffects_.end() ? nullptr : &it->second;
}

float SoundManager::GetAudioClipLength(AudioType audioType) const {
    const Audio* a = GetAudio(audioType);
    return a && a->AudioClip ? a->AudioClip->length() : 0.0f;
}

void SoundManager::SetVolume(float volume) {
    if (audioSource) audioSource->SetVolume(volume);
}

void SoundManager::StopAudio() {
    if (audioSource && audioSource->isPlaying()) audioSource->Stop();
}

// A new AudioType value needs a name here and a row in kEffects; without the row, GetAudio returns
// null and the effect stays silent with no error logged.
NABBER_STARTUP {
    using A = AudioType;
    engine::RegisterEnum<A>("AudioType",
                            {{"CoinCollect", A::CoinCollect}, {"GemCollect", A::GemCollect}, {"Stun", A::Stun},
                             {"TimerUp", A::TimerUp}, {"LaserHit", A::LaserHit}, {"Siren", A::Siren},
                             {"Pause", A::Pause}, {"Unpause", A::Unpause}, {"LevelLock", A::LevelLock},
                             {"LevelPage", A::LevelPage}, {"Alarm", A::Alarm}, {"Hit", A::Hit}, {"Potion", A::Potion},
                             {"Help", A::Help}, {"HarshNo", A::HarshNo}, {"Punches", A::Punches},
                             {"StarCollect", A::StarCollect}, {"TickTock", A::TickTock},
                             {"Thunderstorm", A::Thunderstorm}, {"EMPBlastOn", A::EMPBlastOn},
                             {"EMPBlastOff", A::EMPBlastOff}, {"SoapSud", A::SoapSud},
                             {"RewardAccepted", A::RewardAccepted}});
}

NABBER_COMPONENT(SoundManager, "SoundManager") {
    t.Field("audioSource", &SoundManager::audioSource)
        .Action("PlayAudioClip", &SoundManager::PlayAudioClip)
        .Action("SetVolume", &SoundManager::SetVolume)
        .Action("StopAudio", &SoundManager::StopAudio);
}
