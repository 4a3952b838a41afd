// The designers' tools: the building as JSON and as a picture.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>

#include "FloorFixture.h"
#include "engine/core/Data.h"
#include "engine/core/Runtime.h"
#include "foundation/GameManager.h"
#include "level/BuildingPicture.h"
#include "level/BuildingPlan.h"
#include "level/BuildingScene.h"

namespace {

using BuildingTools = leveltest::FloorFixture;

}  // namespace

// Generates a real building, writes it as JSON and parses the text again, so the test covers valid
// syntax as well as the values. Level 5 has 70 floors, seed 170 and no light.
TEST_F(BuildingTools, JsonHoldsEveryFieldOfTheGeneratedBuilding) {
    level::LevelSetup s = level::LevelSetup::For(5, 3, false);
    level::BuildingPlan p = level::GenerateBuilding(s);
    ASSERT_TRUE(p.ok);
    engine::Data d = engine::ParseJson(level::BuildingJson(s, p, "Hard"), "dump");
    for (const char* key : {"level", "tutorial", "difficulty", "totalFloors", "seed", "lit", "floors", "stars",
                            "starObjects", "gameEntities", "genCount", "draws"})
        EXPECT_TRUE(d.has(key)) << key;
    EXPECT_EQ(d["level"].asNumber(), 5);
    EXPECT_EQ(d["totalFloors"].asNumber(), 70);
    EXPECT_EQ(d["seed"].asNumber(), 170);
    EXPECT_FALSE(d["lit"].asBool());
    EXPECT_EQ(d["difficulty"].asString(), "Hard");
    EXPECT_EQ(d["gameEntities"].size(), 18u);
    EXPECT_EQ(d["gameEntities"].items()[3].asNumber(), 3);
    EXPECT_EQ(d["stars"].size(), 3u);
    const auto& floors = d["floors"].items();
    ASSERT_EQ(floors.size(), 71u);  // the ceiling and 70 floors
    EXPECT_EQ(floors.front()["design"].asString(), "Ceiling");
    // Numbered designs are written as numbers, while the ceiling and the ground floor keep their
    // names as strings.
    EXPECT_EQ(floors[1]["design"].asNumber(), 1);
    EXPECT_EQ(floors[1]["sign"].asNumber(), 70);
    EXPECT_EQ(floors.back()["design"].asString(), "GroundFloor");
    // The ground floor is at position 69, and 69 steps of 5 units down give -345.
    EXPECT_EQ(floors.back()["y"].asNumber(), -345);
    EXPECT_EQ(floors.back()["sign"].asNumber(), 1);
    int items = 0;
    // Starts behind the ceiling and the top floor and stops before the ground floor, which leaves
    // the 68 random floors with designs 2..25.
    for (size_t i = 2; i + 1 < floors.size(); ++i) {
        const auto& f = floors[i];
        for (const char* key : {"position", "design", "y", "sign", "floorID", "floorUpperMask", "minLevel", "maxLevel",
                                "baseAttributes", "items"})
            EXPECT_TRUE(f.has(key)) << key;
        EXPECT_GE(f["design"].asNumber(), 2);
        EXPECT_LE(f["design"].asNumber(), 25);
        items += static_cast<int>(f["items"].size());
    }
    int budget = 0;
    for (int k : s.genCount) budget += k;
    int left = 0;
    // The dump holds what is left of the budget after building, while s still holds the budget at
    // the start.
    for (auto& v : d["genCount"].items()) left += static_cast<int>(v.asNumber());
    EXPECT_EQ(items, budget - left);  // every spawned item spent one unit
}

// Renders the tutorial building with two column heights, then loads the written image again to
// compare its real size with the reported one.
TEST_F(BuildingTools, PictureSetsTheFloorsInColumns) {
    struct Case {
        int perColumn, columns;
    };
    // The tutorial: 35 floors under the ceiling.
    for (auto c : {Case{50, 1}, Case{10, 4}}) {
        std::string file = dataDir() + "/building.png";
        std::string error;
        level::BuildingPicture pic;
        ASSERT_TRUE(level::RenderBuilding(level::LevelSetup::For(0, 2, true), file, error, &pic, c.perColumn)) << error;
        // The fullest column sets the height. With 10 floors per column the 35 floors need four
        // columns, the last holding only 5.
        int floors = std::min(c.perColumn, 35);
        EXPECT_EQ(pic.columns, c.columns);
        EXPECT_EQ(pic.width, c.columns * 24 * level::kPicturePixelsPerUnit);
        // A floor is 5 units high and the ceiling adds one more: 35 floors in a column give 176
        // units, 10 floors give 51.
        EXPECT_EQ(pic.height, (5 * floors + 1) * level::kPicturePixelsPerUnit);
        SDL_Surface* img = IMG_Load(file.c_str());
        ASSERT_TRUE(img) << IMG_GetError();
        EXPECT_EQ(img->w, pic.width);
        EXPECT_EQ(img->h, pic.height);
        // IMG_Load hands the surface to the caller, so it is released in each round.
        SDL_FreeSurface(img);
        // The picture's camera is gone again; the building stays.
        EXPECT_FALSE(engine::GameObject::Find("BuildingPictureCamera"));
        EXPECT_TRUE(engine::GameObject::Find("Level"));
    }
    std::string error;
    // The directory does not exist, so the image cannot be written. The call must return false and
    // name the file in its error.
    EXPECT_FALSE(level::RenderBuilding(level::LevelSetup::For(1, 2, false), dataDir() + "/no/such/dir/b.png", error));
    EXPECT_NE(error.find("b.png"), std::string::npos) << error;
}
