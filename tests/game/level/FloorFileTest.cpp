#include <gtest/gtest.h>

#include <climits>

#include "FloorFixture.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/Physics2D.h"
#include "level/FloorChecks.h"
#include "level/FloorFile.h"

using level::FloorDesign;
using level::ParseFloorFile;

namespace {

const char* kGood =
    "# a comment\n"
    "design: 7\n"
    "floorID: Floor_7\n"
    "floorUpperMask: all except Floor_3 Floor_32\n"
    "levels: 3..40\n"
    "lighting: Dark\n"
    "trigger: rows 0..1\n"
    "map:\n"
    "  +--------------------+\n"
    "  |                    |\n"
    "  |  c c c    *     g  |\n"
    "  |  H  E      $   G   |\n"
    "  |==H###   ====----== |\n"
    "  |=======  ===========|\n"
    "  +--------------------+\n"
    "spawn: InvisPotion 0.3, Clock 0.1\n"
    "guard: Patroller Cop1 route 14..19 speed 3 levels 5..1000 lighting Lit\n";

}  // namespace

TEST(FloorFile, ReadsHeaderMapAndEntries) {
    FloorDesign d = ParseFloorFile(kGood, "x.floor");
    EXPECT_EQ(d.number, 7);
    // Floor_n is bit n - 1, so Floor_7 is 64, while Floor_3 and Floor_32 are 4 and 0x80000000. The
    // mask of the next check holds all bits but those two.
    EXPECT_EQ(d.floorID, 64);
    EXPECT_EQ(d.floorUpperMask, static_cast<int32_t>(~(4u | 0x80000000u)));
    EXPECT_EQ(d.minLevel, 3);
    EXPECT_EQ(d.maxLevel, 40);
    EXPECT_EQ(d.attributes, 2);
    EXPECT_EQ(d.triggerFrom, 0);
    EXPECT_EQ(d.triggerTo, 1);
    // Columns count from 0. The bottom row has seven tiles in columns 0..6, so the gap behind them
    // is columns 7 and 8.
    EXPECT_EQ(d.Holes(), (std::vector<int>{7, 8}));
    ASSERT_EQ(d.spawns.size(), 1u);
    EXPECT_EQ(d.spawns[0].col, 12);
    ASSERT_EQ(d.spawns[0].entries.size(), 2u);
    EXPECT_EQ(d.spawns[0].entries[1].item, 6);
    EXPECT_FLOAT_EQ(d.spawns[0].entries[0].chance, 0.3f);
    ASSERT_EQ(d.actors.size(), 1u);
    EXPECT_EQ(d.actors[0].gameEntity, 10);
    EXPECT_EQ(d.actors[0].routeTo, 19);
    EXPECT_EQ(d.actors[0].minLevel, 5);
    // Lit is attribute 1 and Dark is 2, as the floor's own attributes above show.
    EXPECT_EQ(d.actors[0].attributes, 1);
    EXPECT_EQ(d.pickups.size(), 5u);
    EXPECT_EQ(d.signs.size(), 1u);
    // Markers leave empty cells behind; tiles stay.
    EXPECT_FALSE(d.Solid(12, 2));
    // The arguments are column, then row from the top: (3, 3) is the first '#' and (13, 3) the
    // first '-' of the fourth map row.
    EXPECT_TRUE(d.Solid(3, 3));
    EXPECT_TRUE(d.OneWay(13, 3));
}

TEST(FloorFile, MasksAreBitSets) {
    auto mask = [](const std::string& m) {
        std::string t = kGood;
        t.replace(t.find("all except Floor_3 Floor_32"), 27, m);
        return ParseFloorFile(t, "x.floor").floorUpperMask;
    };
    EXPECT_EQ(mask("all"), -1);
    EXPECT_EQ(mask("none"), 0);
    // Floor_32 is the sign bit of a 32-bit number, so a mask with only that bit is the smallest
    // int. In the same way "all" is -1, and "all except Floor_1" is -2.
    EXPECT_EQ(mask("Floor_32"), INT_MIN);
    EXPECT_EQ(mask("Floor_1 Floor_3"), 5);
    EXPECT_EQ(mask("all except Floor_1"), -2);
}

TEST(FloorFile, ErrorsNameFileLineAndField) {
    struct Case {
        std::string from, to, message;
    };
    const Case cases[] = {
        {"floorID: Floor_7", "floorID: Floor_33", "x.floor:3: floorID: \"Floor_33\" is not a floor flag"},
        {"levels: 3..40", "levels: 40..3", "x.floor:5: levels: the range 40..3 is empty"},
        {"lighting: Dark", "lighting: Dusk", "x.floor:6: lighting:"},
        {"trigger: rows 0..1", "trigger: rows 0..4", "x.floor:7: trigger:"},
        {"# a comment", "colour: red", "x.floor:1: colour: unknown key"},
        {"  |                    |\n", "  |                     |\n", "x.floor:10: map: a map row is 20 cells"},
        {"  |=======  ===========|", "  |=======  ====c======|", "x.floor:14: map row 4 column 13: only tiles"},
        {"  |  c c c", "  |  c q c", "x.floor:11: map row 1 column 4: unknown map character 'q'"},
        {"spawn: InvisPotion 0.3, Clock 0.1", "spawn: InvisPotion 1.5", "x.floor:16: spawn: a chance lies in 0..1"},
        {"spawn: InvisPotion 0.3, Clock 0.1", "spawn: Sword 0.5", "x.floor:16: spawn: \"Sword\" is not an item kind"},
        {"spawn: InvisPotion 0.3, Clock 0.1\n", "", "more '$' spawn points than \"spawn:\" lines"},
        {"route 14..19", "route 17..19", "x.floor:17: guard: the route lies in the map and passes the guard's 'G'"},
        {"guard: Patroller Cop1", "guard: Patroller Coin", "x.floor:17: guard: \"Coin\" is not a guard kind"},
        {"  +--------------------+\nspawn", "spawn", "the map ends with the frame line"},
        {"design: 7\n", "", "x.floor:1: design: a floor file names its design"},
    };
    for (auto& c : cases) {
        std::string text = kGood;
        size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        // A case fails in two ways: when the text is accepted, and when it is refused with a
        // different message.
        try {
            ParseFloorFile(text, "x.floor");
            ADD_FAILURE() << "accepted: " << c.to;
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // An extra entry line without its marker is named too.
    std::string text = std::string(kGood) + "spawn: Clock 1\n";
    // The text now has two spawn lines for a single '$', the reverse of the case above that
    // removes the line.
    EXPECT_THROW(ParseFloorFile(text, "x.floor"), engine::DataError);
}

using FloorResources = leveltest::FloorFixture;

// Loads a floor by its resource name and checks the tree made from its text, where neighbouring
// tiles of one kind become a single object.
TEST_F(FloorResources, LoadFindsFloorFilesAndMergesTileRuns) {
    Write("floors/FloorType-7.floor", kGood);
    auto t = engine::Resources::Load("Floors/FloorType-7");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->root["name"].asString(), "FloorType-7");
    // Points into the loaded tree, so it is valid only as long as t is kept.
    const engine::Data* geo = nullptr;
    for (auto& c : t->root["children"].items())
        if (c["name"].asString() == "Geometry") geo = &c;
    ASSERT_TRUE(geo);
    // Each run of equal tiles is one object, not one per cell.
    int slabs = 0, blocks = 0, ladders = 0;
    for (auto& c : (*geo)["children"].items()) {
        slabs += c["name"].asString() == "Slab";
        blocks += c["name"].asString() == "Block";
        ladders += c["name"].asString() == "Ladder";
    }
    // The fourth map row holds three runs of '=' and the bottom row two. The run of '-' is not a
    // slab and is not counted.
    EXPECT_EQ(slabs, 5);
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(ladders, 1);  // two cells of one column
    // Spawn points, pick-ups and the guard are objects of the floor.
    int spawns = 0, stars = 0;
    for (auto& c : t->root["children"].items()) {
        spawns += c["name"].asString() == "SpawnPoint";
        stars += c["tag"].isString() && c["tag"].asString() == "Star";
    }
    EXPECT_EQ(spawns, 1);
    EXPECT_EQ(stars, 1);
}

TEST_F(FloorResources, BadFloorFileYieldsNullAndNamesTheFile) {
    Write("floors/FloorType-9.floor", "design: 9\nfloorID: Floor_99\n");
    // The capture must exist before the load, because the error appears only in the log and the
    // caller just gets null.
    engine::LogCapture log;
    EXPECT_FALSE(engine::Resources::Load("Floors/FloorType-9"));
    EXPECT_FALSE(level::FindFloorDesign("Floors/FloorType-9"));
    EXPECT_TRUE(log.Contains("FloorType-9.floor:2: floorID"));
}

// A floor's objects take their layers by name from physics.json; a file that
// names no "Ground" stops the floor and says so.
TEST_F(FloorResources, FloorLayersComeFromThePhysicsFile) {
    auto slabLayer = [] {
        auto t = engine::Resources::Load("Floors/FloorType-7");
        if (!t) return -1;
        for (auto& c : t->root["children"].items())
            if (c["name"].asString() == "Geometry")
                for (auto& g : c["children"].items())
                    if (g["name"].asString() == "Slab") return static_cast<int>(g["layer"].asNumber());
        return -2;
    };
    struct Restore {
        std::string file;
        ~Restore() {
            std::filesystem::remove(file);
            engine::Physics2D::ReloadSettings();
        }
    } restore{dataDir() + "/fixture-assets/physics.json"};
    Write("floors/FloorType-7.floor", kGood);
    Write("physics.json", R"({"layers": ["Default", "", "", "", "", "UI", "", "", "", "", "", "", "", "", "", "",
                                         "", "", "Ground"]})");
    // 16 layers at most: that file is refused and the floor cannot name its layers.
    engine::LogCapture refused;
    EXPECT_FALSE(engine::Physics2D::ReloadSettings());
    EXPECT_EQ(slabLayer(), -1);
    EXPECT_TRUE(refused.Contains("physics.json names no layer \"Ground\""));

    Write("physics.json", R"({"layers": ["Default", "Ground", "OneWayPlatform", "Ladder", "Enemy", "PickUp",
                                         "Trigger", "Player"]})");
    ASSERT_TRUE(engine::Physics2D::ReloadSettings());
    EXPECT_EQ(slabLayer(), 1);
}

TEST(FloorReach, JumpsOverLowBlocksButNotWalls) {
    // Builds a map with two empty rows on top. The row just above the ground comes first in the
    // arguments, the one over it second. The way out is the opening in columns 18 and 19, and the
    // blocks stand in column 5, between it and the start in column 2.
    auto design = [](const std::string& row3, const std::string& row2) {
        std::string t = "design: 2\nfloorID: Floor_2\nmap:\n  +--------------------+\n  |                    |\n"
                        "  |                    |\n  |" + row2 + "|\n  |" + row3 + "|\n  |==================  |\n"
                        "  +--------------------+\n";
        return ParseFloorFile(t, "r.floor");
    };
    const std::string open(20, ' ');
    // One block on the way: jumped.
    EXPECT_FALSE(level::ReachFrom(design("     #              ", open), {{2, 0}}, true).exits.empty());
    // A wall two high is not: his jump at the longest frame rises less than two rows.
    EXPECT_TRUE(level::ReachFrom(design("     #              ", "     #              "), {{2, 0}}, true).exits.empty());
    // Nor a wall to the ceiling.
    std::string tall = "design: 2\nfloorID: Floor_2\nmap:\n  +--------------------+\n  |     #              |\n"
                       "  |     #              |\n  |     #              |\n  |     #              |\n"
                       "  |==================  |\n  +--------------------+\n";
    EXPECT_TRUE(level::ReachFrom(ParseFloorFile(tall, "r.floor"), {{2, 0}}, true).exits.empty());
    // A one-way platform catches him from above; he walks off its end.
    EXPECT_FALSE(level::ReachFrom(design(open, "--------            "), {{2, 0}}, true).exits.empty());
}

// The checks plan with the hero's own jump at the longest frame the game
// allows: one row up, and the farther across the lower he stays.
TEST(FloorReach, TheJumpIsTheHerosOwnAtTheLongestFrame) {
    const level::JumpReach& jump = level::HeroJumpReach();
    ASSERT_EQ(jump.rows, 1);
    // One entry for each height: columns[0] is the reach on the same level, columns[1] the reach
    // when landing one row higher.
    ASSERT_EQ(jump.columns.size(), 2u);
    EXPECT_GE(jump.columns[0], jump.columns[1]);
    EXPECT_GE(jump.columns[1], 1);
    // Across a hole as wide as his reach at floor height, onto the far side.
    auto gap = [](int holes) {
        // Two tiles, the hole and the rest always add up to 20 cells. With 3 holes, columns 2..4
        // are open and column 5 is the landing place.
        std::string slab = "==" + std::string(static_cast<size_t>(holes), ' ') + std::string(18 - static_cast<size_t>(holes), '=');
        slab[19] = ' ';  // the way out at the far right
        std::string t = "design: 2\nfloorID: Floor_2\nmap:\n  +--------------------+\n  |                    |\n"
                        "  |                    |\n  |                    |\n  |                    |\n  |" + slab +
                        "|\n  +--------------------+\n";
        return ParseFloorFile(t, "gap.floor");
    };
    // The hero starts at the edge in column 1. A reach of 4 takes him to column 5, across a gap of
    // 3; a gap of 4 would need column 6. So the widest gap is one less than the reach.
    auto reach = level::ReachFrom(gap(jump.columns[0] - 1), {{1, 0}}, true);
    // Asks for column 19 itself, because the gap is an opening in the floor too and would count as
    // an exit.
    EXPECT_TRUE(reach.exits.count(19)) << "a gap of " << jump.columns[0] - 1;
    reach = level::ReachFrom(gap(jump.columns[0]), {{1, 0}}, true);
    EXPECT_FALSE(reach.exits.count(19)) << "a gap of " << jump.columns[0];
}

// The format example designers copy from assets/floors/README.md must load.
TEST(FloorFile, TheReadmeExampleLoads) {
    auto readme = engine::Assets::Find("floors/README.md");
    ASSERT_TRUE(readme);
    std::string text;
    ASSERT_TRUE(engine::Assets::ReadText(*readme, text));
    size_t open = text.find("```\n# comment");
    ASSERT_NE(open, std::string::npos);
    open += 4;
    size_t close = text.find("```", open);
    ASSERT_NE(close, std::string::npos);
    FloorDesign d = ParseFloorFile(text.substr(open, close - open), "README example");
    EXPECT_EQ(d.design, "7");
}

namespace {
// A floor whose only way on is a jump over a deep trench at the hero's full
// reach: with a slowing guard on it, slowed he cannot make it.
std::string Trench(const std::string& guardClass, const std::string& kind) {
    return "design: 2\nfloorID: Floor_2\nfloorUpperMask: none\ntrigger: rows 0..0\nmap:\n"
           "  +--------------------+\n"
           "  |                    |\n"
           "  |  E  c      G   *  g|\n"
           "  |######   #######    |\n"
           "  |###### $ #######    |\n"
           "  |==================  |\n"
           "  +--------------------+\n"
           "spawn: InvisPotion 1\n"
           "guard: " + guardClass + " " + kind + " route 10..14\n";
}
}  // namespace

TEST(FloorGuards, ASlowingGuardMayNotLeaveTheFloorUncrossableAtHalfSpeed) {
    const level::JumpReach& full = level::HeroJumpReach();
    const level::JumpReach& slowed = level::SlowedJumpReach();
    // These two assertions secure the example: a reach of 4 just clears three open columns, and
    // any shorter reach falls in. If the hero's jump changes, the trench has to change with it.
    ASSERT_LT(slowed.columns[0], full.columns[0]);
    ASSERT_EQ(full.columns[0], 4);  // the trench below is three wide
    auto top = engine::Assets::Find("floors/FloorType-1.floor");
    ASSERT_TRUE(top);
    std::string text;
    ASSERT_TRUE(engine::Assets::ReadText(*top, text));
    const FloorDesign topDesign = ParseFloorFile(text, *top);
    // The expected values say which guards slow him: the first two kinds block the crossing, the
    // NightPatroller does not.
    struct Case { const char* cls; const char* kind; bool blocked; };
    for (Case c : {Case{"Patroller", "Cop1", true}, Case{"PoisonPatroller", "Scorpion", true},
                   Case{"NightPatroller", "Mummy", false}}) {
        const FloorDesign d = ParseFloorFile(Trench(c.cls, c.kind), "trench.floor");
        level::FloorSet set;
        // Designs are stored under their own number, so 26 slots cover 0..25 and unused ones stay
        // null. The set holds plain pointers, so both designs must outlive the check.
        set.designs.assign(26, nullptr);
        set.designs[1] = &topDesign;
        set.designs[2] = &d;
        bool crossable = true, guards = false;
        for (auto& p : level::CheckFloorSet(set)) {
            // Only the trench floor matters here; problems reported for other designs of this tiny
            // set are passed over.
            if (p.design != "2") continue;
            crossable = crossable && p.rule != "crossable";
            guards = guards || p.rule == "guards";
        }
        // The ordinary crossing rule must stay quiet, which shows that the guards rule alone looks
        // at the slowed jump.
        EXPECT_TRUE(crossable) << c.cls << ": at full speed he jumps it";
        EXPECT_EQ(guards, c.blocked) << c.cls;
    }
}

TEST(FloorGuards, RoutesStayOnTheirWalkableRowInsideTheWalls) {
    struct Case { const char* route; const char* problem; };
    // A null problem means that the route is accepted. The blocks' top runs from column 9 to 15,
    // so 16 is one step past its end, and 6 is the first open column of the trench.
    const Case cases[] = {
        {"route 10..14", nullptr},
        {"route 10..16", "leaves the walkable row at column 16"},   // off the blocks' top
        {"route 6..14", "leaves the walkable row at column 6"},     // over the trench
    };
    auto top = engine::Assets::Find("floors/FloorType-1.floor");
    ASSERT_TRUE(top);
    std::string topText;
    ASSERT_TRUE(engine::Assets::ReadText(*top, topText));
    const FloorDesign topDesign = ParseFloorFile(topText, *top);
    // What the guards rule says of a floor under the top floor.
    auto guardProblems = [&](const std::string& text, const std::string& file) {
        const FloorDesign d = ParseFloorFile(text, file);
        level::FloorSet set;
        set.designs.assign(26, nullptr);
        set.designs[1] = &topDesign;
        set.designs[2] = &d;
        std::string found;
        for (auto& p : level::CheckFloorSet(set))
            if (p.rule == "guards") found += p.detail + "\n";
        return found;
    };
    for (const Case& c : cases) {
        // A NightPatroller does not slow the hero, so complaints about crossing the trench do not
        // mix with those about the route.
        std::string t = Trench("NightPatroller", "Ghost");
        t.replace(t.find("route 10..14"), 12, c.route);
        const std::string found = guardProblems(t, "trench.floor");
        if (!c.problem) EXPECT_EQ(found, "") << c.route;
        else EXPECT_NE(found.find(c.problem), std::string::npos) << c.route << ": " << found;
    }
    // A route into a block: a pillar two rows high in his way.
    std::string t = Trench("NightPatroller", "Ghost");
    // The new '#' is in column 15, on the last block of the guard's row. The route 10..15 has
    // ground under it all the way, so only the pillar can be the reason for the report.
    t.replace(t.find("  |  E  c      G   *  g|"), 24, "  |  E  c      G  #*  g|");
    t.replace(t.find("route 10..14"), 12, "route 10..15");
    const std::string found = guardProblems(t, "pillar.floor");
    EXPECT_NE(found.find("runs into a block at column 15"), std::string::npos) << found;
}

// Every floor of the game builds with its guards from their templates, and a
// line naming the wrong class for a kind is reported with the file and line.
TEST_F(FloorResources, AGuardLineNamingTheWrongClassStopsTheFloor) {
    // The line is well-formed and both names exist; they just do not belong together. That shows
    // only when the kind's template is compared with the class, and then the whole floor is
    // refused, not just its guard.
    std::string text = Trench("Patroller", "Ghost");
    Write("floors/FloorType-9.floor", text);
    engine::LogCapture log;
    EXPECT_FALSE(engine::Resources::Load("Floors/FloorType-9"));
    EXPECT_TRUE(log.Contains("FloorType-9.floor:14: guard: the template of Ghost is a NightPatroller, not a Patroller"))
        << (log.texts().empty() ? "" : log.texts().back());
}

// A floor's guards, hazards and pick-ups come from templates: one that is
// missing, or a coin without its value, stops the floor and --check-floors
// names it, instead of an unseen guard or a coin worth nothing.
TEST_F(FloorResources, MissingOrIncompleteTemplatesFailTheFloorCheckNamingThem) {
    namespace fs = std::filesystem;
    std::string coin = Real("items/Coin.json");
    const size_t value = coin.find("\"value\": 10,");
    ASSERT_NE(value, std::string::npos);
    struct Case {
        const char* what;
        const char* hide;     // a real file taken away
        std::string coinJson;  // a coin template of the fixture's own
        const char* named;
    };
    const Case cases[] = {
        {"a guard's template", "enemies/Cop1.json", "", "guard: the template Enemies/Cop1 is missing (enemies/Cop1.json)"},
        {"a hazard's template", "hazards/TeslaCoil.json", "",
         "hazard: the template Hazards/TeslaCoil is missing (hazards/TeslaCoil.json)"},
        {"a coin's value", nullptr, std::string(coin).erase(value, 12),
         "Coin.json: object \"Coin\": field \"Collectible.value\": must be set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string copy = dataDir() + "/real-copy";
        fs::remove_all(copy);
        fs::remove(root_ + "/items/Coin.json");
        if (c.hide) {
            fs::copy(realRoot_, copy, fs::copy_options::recursive);
            fs::remove(copy + "/" + c.hide);
            engine::Assets::RemoveRoot(realRoot_);
            engine::Assets::AddRoot(copy, false);
        }
        if (!c.coinJson.empty()) Write("items/Coin.json", c.coinJson);
        engine::Resources::ClearCache();
        leveltest::ClearLevelCaches();
        std::string found;
        for (auto& p : level::CheckFloors()) found += p.design + ": " + p.rule + ": " + p.detail + "\n";
        if (c.hide) {
            engine::Assets::RemoveRoot(copy);
            engine::Assets::AddRoot(realRoot_, false);
        }
        EXPECT_NE(found.find(c.named), std::string::npos) << found;
        EXPECT_NE(found.find("does not build"), std::string::npos) << found;
    }
    fs::remove(root_ + "/items/Coin.json");
    engine::Resources::ClearCache();
    leveltest::ClearLevelCaches();
}
