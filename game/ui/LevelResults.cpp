/*
 * Reads pick-up figures out of a level's record and puts numbers, or the loot's picture and name,
 * into widgets that may be absent. The counters index two vectors by collectible kind and give 0
 * where a vector is too short; the writers skip a null widget.
 */
#include "ui/LevelResults.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/ui/Graphic.h"
#include "foundation/Enumerations.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "items/LootCatalogue.h"
#include "level/LevelInfo.h"

namespace {
int32_t ScoreOf(const LevelInfo& info, CollectibleTypes kind) {
    const int i = ToInt(kind);
    // A kind at or past the vector's end counts as 0: with 3 entries, index 2 is read and index 3
    // gives 0.
    return i < static_cast<int>(info.levelScores.size()) ? info.levelScores[i] : 0;
}
}  // namespace

int32_t LevelResults::Coins(const LevelInfo& info) { return ScoreOf(info, CollectibleTypes::Coin); }
int32_t LevelResults::Gems(const LevelInfo& info) { return ScoreOf(info, CollectibleTypes::Gem); }
int32_t LevelResults::Stars(const LevelInfo& info) { return ScoreOf(info, CollectibleTypes::Star); }

int32_t LevelResults::Boosters(const LevelInfo& info) {
    int32_t sum = 0;
    // Sums the run of enumerators from InvisPotion to ImmunityPotion, both included, so a kind
    // inserted between them in the enum is counted too.
    for (int i = ToInt(CollectibleTypes::InvisPotion); i <= ToInt(CollectibleTypes::ImmunityPotion); ++i)
        if (i < static_cast<int>(info.levelScores.size())) sum += info.levelScores[i];
    return sum;
}

int32_t LevelResults::StarsEarned(const LevelInfo& info) {
    const int i = ToInt(CollectibleTypes::Star);
    // Reads collectibleCount, while Stars reads levelScores, so the two can differ for the same
    // kind.
    return i < static_cast<int>(info.collectibleCount.size()) ? info.collectibleCount[i] : 0;
}

void LevelResults::Write(engine::Text* text, int32_t value) { Write(text, engine::Format::N0(value)); }

void LevelResults::Write(engine::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

void LevelResults::ShowLoot(engine::Image* image, engine::Text* name, int32_t levelNumber) {
    const GameData& gd = GameManager::EnsureGameData();
    // Without a picture for the level the image keeps what it shows.
    if (image)
        if (engine::SpritePtr picture = gd.LootPicture(levelNumber)) image->SetOverrideSprite(picture);
    if (name) name->SetText(LootCatalogue::Name(gd.LootLevel(levelNumber)));
}

