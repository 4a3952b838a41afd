#pragma once
#include "engine/core/Component.h"

enum class MusicType { Level = 0, MainMenu = 1, Success = 2, Fail = 3 };

// Plays one music track at a time on the music output.
// (First cut: the audio work fills in the output and the tracks.)
class MusicManager : public engine::Component {
public:
    void PlayMusicClip(MusicType audioMusicID);
    void StopMusicClip();
    void SetVolume(float volume);
};
