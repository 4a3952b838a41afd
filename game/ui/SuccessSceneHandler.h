#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// "SuccessScene": records the passed level (score, stars, the next level
// opened) and saves, reports achievements and the total score to the game
// services for a player who opted in, sends the analytics event and shows
// the results, the stars filling one by one. The tutorial records nothing.
class SuccessSceneHandler : public engine::Component {
public:
    engine::Ref<engine::Text> levelScoreText, coinScoreText, gemScoreText, boosterScoreText, starScoreText,
        totalScoreText;
    engine::Ref<engine::Image> star1Image, star2Image, star3Image, lootImage;
    // Shown beside the spec'd values: the loot's name, the level and its time.
    engine::Ref<engine::Text> lootNameText, levelTitleText, levelTimeText;
    // Seconds between two stars lighting up (real time).
    float starInterval = 0.5f;

    void Awake() override;
    void Start() override;

    void RestartLevel();
    void NextLevel();

private:
    void RecordPass();
    void ReportToGameServices();
    void ShowStars(int32_t earned);
};
