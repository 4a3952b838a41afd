#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

struct MSG_ScoreUpdate;
namespace engine {
class Text;
}

// The level's score on the head-up display, shown again whenever an item is
// counted.
class ScoreHandler : public engine::Component {
public:
    // The first text on this object or below it, found when created.
    engine::Ref<engine::Text> scoreText;

    // The level's score; writing ignores the value and shows the level's score.
    int32_t score() const;
    void set_score(int32_t ignored);

    void UpdateScore(const MSG_ScoreUpdate& scoreUpdate);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Show();
    bool subscribed_ = false;
};
