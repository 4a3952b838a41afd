// The record with every field zero, as a save file is read into. A file of its
// own, so the fuzz build can take it without the rest of the record's code.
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
