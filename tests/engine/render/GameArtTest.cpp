#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Art.h"

using namespace engine;

namespace {

// A typo in any art file would silently drop its sprite from the game.
TEST(GameArt, EveryArtFileParsesWithoutErrors) {
    auto files = Resources::ListFolder("art", ".art");
    EXPECT_GE(files.size(), 12u);
    for (auto& path : files) {
        SCOPED_TRACE(path);
        auto file = Assets::Find(path + ".art");
        ASSERT_TRUE(file);
        std::string text;
        ASSERT_TRUE(Assets::ReadText(*file, text));
        auto res = ParseArt(text, *file, path.substr(path.find('/') + 1));
        EXPECT_TRUE(res.errors.empty()) << res.errors.front();
        EXPECT_FALSE(res.sprites.empty());
    }
}

// The guards are drawn to the hero's frame (20x20 at 16 pixels a unit, centred)
// so the game can swap one for another; each walks, idles and reacts (Die).
TEST(GameArt, GuardsHaveTheStatesTheirTemplatesPlay) {
    const SpritePtr hero = SpriteLibrary::Get("hero/Idle_0");
    ASSERT_TRUE(hero);
    for (const char* guard : {"Cop1", "Cop2", "Granny", "Mummy", "Ghost", "Scorpion", "Bat", "Dog"}) {
        SCOPED_TRACE(guard);
        auto set = AnimationLibrary::Get(guard);
        ASSERT_TRUE(set);
        for (const char* state : {"Idle", "Walk", "Die"}) {
            if (std::string(guard) == "Dog" && std::string(state) == "Walk") continue;  // it stays put
            const AnimationClip* clip = set->Find(state);
            ASSERT_NE(clip, nullptr) << state;
            EXPECT_GE(clip->frames.size(), std::string(state) == "Walk" ? 4u : 2u) << state;
            for (auto& f : clip->frames) {
                EXPECT_EQ(f->source.w, hero->source.w) << f->name;
                EXPECT_EQ(f->source.h, hero->source.h) << f->name;
                EXPECT_EQ(f->pixelsPerUnit, hero->pixelsPerUnit) << f->name;
                EXPECT_EQ(f->pivot, hero->pivot) << f->name;
            }
        }
        EXPECT_FALSE(set->Find("Die")->loop);
    }
}

TEST(GameArt, HazardsPlatformAndLootHolderSprites) {
    for (const char* n : {"hazards/laser_emitter", "hazards/laser_emitter_off", "hazards/laser_beam", "hazards/laser_beam_off",
                          "hazards/tesla_coil_on", "hazards/tesla_coil_off", "hazards/steam_spout", "hazards/switch_off",
                          "hazards/switch_on", "hazards/door_closed", "hazards/door_open", "hazards/camera",
                          "hazards/lightning_0", "hazards/lightning_1", "FlyingPlatform/still", "items/loot_holder",
                          "items/alarm_off", "items/alarm_on"})
        EXPECT_TRUE(SpriteLibrary::Get(n)) << n;
    auto hazards = AnimationLibrary::Get("hazards");
    ASSERT_TRUE(hazards);
    ASSERT_TRUE(hazards->Find("TeslaArc"));
    EXPECT_GE(hazards->Find("TeslaArc")->frames.size(), 3u);
    ASSERT_TRUE(hazards->Find("Steam"));
    EXPECT_GE(hazards->Find("Steam")->frames.size(), 3u);
    auto platform = AnimationLibrary::Get("FlyingPlatform");
    ASSERT_TRUE(platform && platform->Find("Hover"));
    EXPECT_EQ(platform->Find("Hover")->frames.size(), 2u);
    EXPECT_EQ(SpriteLibrary::Get("FlyingPlatform/still")->sizeInUnits(), (Vec2{4, 1.5f}));
    // A beam segment is one unit long so it tiles along any length.
    EXPECT_EQ(SpriteLibrary::Get("hazards/laser_beam")->sizeInUnits().x, 1.0f);
    // Gates and their openings share one frame, a room's height.
    EXPECT_EQ(SpriteLibrary::Get("hazards/door_closed")->sizeInUnits(), SpriteLibrary::Get("hazards/door_open")->sizeInUnits());
    EXPECT_EQ(SpriteLibrary::Get("hazards/door_closed")->sizeInUnits().y, 4.0f);
    auto items = AnimationLibrary::Get("items");
    ASSERT_TRUE(items && items->Find("Alarm"));
}

}  // namespace

// A picture asked for by code and missing is named once; a data file naming
// one is a data error instead (its own message), not logged twice.
TEST(GameArt, AMissingPictureIsNamedOnce) {
    engine::LogCapture log;
    EXPECT_FALSE(engine::SpriteLibrary::Get("icons/no_such_picture"));
    EXPECT_FALSE(engine::SpriteLibrary::Get("icons/no_such_picture"));
    auto lines = log.texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "no picture named \"icons/no_such_picture\" in the art; nothing is drawn for it"),
              1);
    EXPECT_TRUE(engine::SpriteLibrary::Get("icons/coin"));
}
