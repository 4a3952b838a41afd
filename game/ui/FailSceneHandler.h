#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "services/IAdvertService.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// "FailScene": counts the failure and saves, sends the analytics event,
// shows what was collected and how far the thief got, and every few failures
// in a row plays an advert (skippable ones, and after five of them a
// non-skippable one).
class FailSceneHandler : public engine::Component {
public:
    engine::Ref<engine::Text> coinScoreText, starScoreText, gemScoreText, boosterScoreText, levelScoreText,
        floorPassedText;
    engine::Ref<engine::Image> lootImage;
    engine::Ref<engine::Text> lootNameText;

    void Start() override;

    void RestartLevel();
    void PrepareAndRestartLevel();
    void PlayAd();
    // Only the run's counters change, so it may arrive after the scene is gone.
    static void HandleAdResult(Oxlumen::NabberNed::Adverts::ShowResult result);
};
