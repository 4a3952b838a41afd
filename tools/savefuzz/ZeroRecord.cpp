// The fuzz build compiles only the stream code; the record's zero constructor
// is all it needs of the record's own code.
#include "progress/SettingsInfo.h"

SettingsInfo::SettingsInfo(ZeroInit)
    : difficultyLevel(0),
      difficultyMode(static_cast<DifficultyMode>(0)),
      lastDateSaved(engine::DateTime::MinValue()),
      playMusic(false),
      playSoundEffects(false),
      musicVolume(0),
      soundEffectsVolume(0),
      showTutorial(false),
      controlsType(static_cast<ControlsType>(0)),
      showAds(false) {}
