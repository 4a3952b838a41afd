/*
 * Gives the loot its picture once, when the object starts. The renderer is the one set in the
 * template or, failing that, the one on the same object; the picture comes from the game data.
 */
#include "items/LootDisplay.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "progress/SettingsInfo.h"

void LootDisplay::Start() {
    if (!spriteRenderer) spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer* renderer = spriteRenderer.get();
    if (!renderer) {
        engine::Log::Error("LootDisplay on \"" + gameObject()->name() + "\" has no sprite renderer");
        return;
    }
    GameData& gd = GameManager::EnsureGameData();
    // While the tutorial flag is set the level number is ignored and picture 1 is asked for.
    // Without a settings record this is false, so the level number decides.
    const bool tutorial = gd.settingsInfo && gd.settingsInfo->showTutorial;
    // Level 0 outside the tutorial is the tutorial's building started by hand.
    if (engine::SpritePtr picture = gd.LootPicture(tutorial ? 1 : gd.levelNumber)) {
        renderer->SetSprite(picture);
    } else {
        // The template's own picture stays rather than nothing.
        engine::Log::Error("LootDisplay: no loot pictures at all, for level " + std::to_string(gd.levelNumber));
    }
}

NABBER_COMPONENT(LootDisplay, "LootDisplay") { t.Field("spriteRenderer", &LootDisplay::spriteRenderer); }
