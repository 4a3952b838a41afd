#include <gtest/gtest.h>

#include <set>

#include "engine/core/Runtime.h"
#include "engine/render/Art.h"
#include "engine/render/Texture.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "items/LootCatalogue.h"
#include "support/EngineFixture.h"

namespace {

class LootPicturesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
    }
    void TearDown() override {
        GameManager::ResetStatics();
        EngineTest::TearDown();
    }
};

// The game's own table: a hundred pictures in level order, whatever order the
// folder lookup or the file system would give names like Level010 and Level002.
TEST_F(LootPicturesTest, AHundredDistinctPicturesInLevelOrderWithNames) {
    GameData& gd = GameManager::EnsureGameData();
    ASSERT_EQ(LootCatalogue::Count(), 100);
    ASSERT_EQ(gd.lootItems.size(), 100u);
    std::set<std::string> names;
    std::set<std::vector<uint32_t>> pixels;
    for (int level = 1; level <= 100; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto& sprite = gd.lootItems[static_cast<size_t>(level - 1)];
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite, LootCatalogue::Picture(level));
        char want[32];
        std::snprintf(want, sizeof want, "LootItems/Level%03d", level);
        EXPECT_EQ(sprite->name, want);
        EXPECT_EQ(sprite->source.w, 16);
        EXPECT_EQ(sprite->source.h, 16);
        const std::string name = LootCatalogue::Name(level);
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << "two levels are called " << name;
        const auto* image = engine::TextureStore::Get(sprite->texture);
        ASSERT_TRUE(image);
        EXPECT_TRUE(pixels.insert(image->rgba).second) << "the picture of level " << level << " repeats an earlier one";
    }
    // The haul grows: a purse first, the golden statue last; the tutorial shows level 1's.
    EXPECT_EQ(LootCatalogue::Name(1), "Leather purse");
    EXPECT_EQ(LootCatalogue::Name(100), "Golden statue");
    EXPECT_EQ(LootCatalogue::Picture(0), LootCatalogue::Picture(1));
    EXPECT_EQ(LootCatalogue::Name(0), LootCatalogue::Name(1));
    EXPECT_EQ(LootCatalogue::Picture(101), nullptr);
    EXPECT_EQ(LootCatalogue::Name(101), "");
}

// The sheets that show every loot picture and every guard and hazard name only
// sprites that exist (a scene naming an unknown sprite fails to load).
TEST_F(LootPicturesTest, TheLootAndArtSheetsLoad) {
    EXPECT_TRUE(engine::Runtime::Get().LoadSceneNow("LootSheet"));
    EXPECT_TRUE(engine::Runtime::Get().LoadSceneNow("ArtSheet"));
}

const char* kParts = R"(palette
o #000000
a #ffffff
b #808080
end
sprite box
oooo
oabo
oooo

sprite dot
....
.x..
....

sprite wide
.....
)";

// Composes a table and parses the result as the game would; returns its errors.
std::vector<std::string> ComposeErrors(const std::string& table, LootCatalogue::Composed* out = nullptr) {
    auto composed = LootCatalogue::Compose(kParts, "parts.art", table, "loot.table");
    auto parsed = engine::ParseArt(composed.art, "composed", "LootItems");
    EXPECT_TRUE(parsed.errors.empty()) << (parsed.errors.empty() ? "" : parsed.errors[0]);
    EXPECT_EQ(parsed.sprites.size(), composed.names.size());
    if (out) *out = composed;
    return composed.errors;
}

TEST(LootCompose, SwapsAndDetailsMakeEachRowItsOwnPicture) {
    LootCatalogue::Composed c;
    auto errors = ComposeErrors(
        "slot metal ab\nmaterial red #ff0000 #800000\n"
        "1 | Plain box | box | - | -\n"
        "2 | Red box | box | metal=red | -\n"
        "3 | Spotted box | box | x=#00ff00 | dot\n",
        &c);
    EXPECT_TRUE(errors.empty()) << errors[0];
    ASSERT_EQ(c.names, (std::vector<std::string>{"Plain box", "Red box", "Spotted box"}));
    auto parsed = engine::ParseArt(c.art, "composed", "LootItems");
    ASSERT_EQ(parsed.sprites.size(), 3u);
    auto px = [&](int i, int x, int y) {
        auto* img = engine::TextureStore::Get(parsed.sprites[static_cast<size_t>(i)]->texture);
        return img->rgba[static_cast<size_t>(y * img->w + x)];
    };
    EXPECT_EQ(parsed.sprites[2]->name, "LootItems/Level003");
    EXPECT_EQ(px(0, 1, 1), 0xffffffffu);
    EXPECT_EQ(px(1, 1, 1), 0xff0000ffu);  // the slot's first key takes the material's first colour
    EXPECT_EQ(px(1, 2, 1), 0x800000ffu);
    EXPECT_EQ(px(2, 1, 1), 0x00ff00ffu);  // the detail's pixel over the base
    EXPECT_EQ(px(2, 2, 1), 0x808080ffu);
}

// A bad row stops the table there, so no later picture lands on another level.
TEST(LootCompose, ABadRowNamesTheLineAndStopsTheTable) {
    struct Case {
        const char* table;
        const char* error;
        size_t kept;
    } cases[] = {
        {"1 | A | box | - | -\n3 | C | box | - | -\n4 | D | box | - | -\n", "loot.table:2: level 3 where level 2 was expected", 1},
        {"1 | A | box | - | -\n2 | B | barrel | - | -\n", "loot.table:2: no base picture \"barrel\"", 1},
        {"1 | A | box | - | nothing\n", "loot.table:1: no detail \"nothing\"", 0},
        {"1 | A | box | - | wide\n", "loot.table:1: detail \"wide\" is not the size", 0},
        {"1 | A | box | metal=gold | -\n", "loot.table:1: \"metal=gold\" is not slot=material", 0},
        {"01 | A | box | - | -\n", "loot.table:1: \"01\" is not a level number", 0},
        {"1 | A | box | -\n", "loot.table:1: a level row is", 0},
        {"1 |  | box | - | -\n", "loot.table:1: level 1 has no name", 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.table);
        LootCatalogue::Composed out;
        auto errors = ComposeErrors(c.table, &out);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        EXPECT_EQ(out.names.size(), c.kept);
    }
}

}  // namespace
