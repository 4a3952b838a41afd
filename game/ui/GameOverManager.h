#pragma once
#include "engine/core/Component.h"

struct MSG_GameOver;

// Ends a failed level: on the game-over message the siren sounds, and after
// its full length in real time (paused, slowed or with sound off alike) the
// fail scene opens.
class GameOverManager : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void HandleGameOver(const MSG_GameOver& message);

private:
    void GameOver();
};
