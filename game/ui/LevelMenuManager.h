#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {
class GameObject;
}

// The level menu: the current building's levels in pages of buttons with
// their lock state, best score, stars and loot picture; starts a level
// through the overview. The buttons follow the scene's naming: tag
// "LevelButton", names "LevelButton1".."LevelButton6", "Unlocked" button
// children to play, the other button children locked, "Level0Stars" ..
// "Level3Stars" image children.
class LevelMenuManager : public engine::Component {
public:
    int32_t maximumLevelsPerPage = 6;
    int32_t maximumLevelsPerWorld = 100;
    int32_t extraLevelsToShow = 1;
    int32_t currentPage = 1;
    int32_t latestLevelPassed = 0;
    std::vector<engine::Ref<engine::GameObject>> allLevelButtons;
    engine::Ref<engine::Text> levelButton1Text, levelButton2Text, levelButton3Text, levelButton4Text,
        levelButton5Text, levelButton6Text;
    engine::Ref<engine::Text> levelScore1Text, levelScore2Text, levelScore3Text, levelScore4Text, levelScore5Text,
        levelScore6Text;
    engine::Ref<engine::Image> lootImage1, lootImage2, lootImage3, lootImage4, lootImage5, lootImage6;
    engine::Ref<engine::Image> easyImage, normalImage, hardImage;
    engine::Ref<engine::Text> totalScoreText;

    void Awake() override;

    void GoToNextPage();
    void GoToPreviousPage();
    void PlayPageSound();
    void PlayLockSound();
    void StartLevel(int32_t levelPosition);
    int32_t GetLevelNumberByPosition(int32_t levelPosition) const;
    std::string GetLevelCaptionByPosition(int32_t levelPosition) const;

    void SetLevelButtons(int32_t page, int32_t latestPassed);
    void DisplayLootImage(engine::GameObject* levelButtonObject, int32_t levelToProcess, bool justSilhouette,
                          bool displayImage);

    // The caption, score and loot of a position 1-6.
    engine::Text* levelButtonText(int position) const;
    engine::Text* levelScoreText(int position) const;
    engine::Image* lootImage(int position) const;
};
