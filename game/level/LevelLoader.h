#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

// "LoadingScene": a blinking text while "LevelScene" loads in the background.
class LevelLoader : public engine::Component {
public:
    // The load has been started.
    bool loadScene = false;
    engine::Ref<engine::Text> loadingText;

    void Update() override;

private:
    engine::Coroutine LoadNewScene();
};
