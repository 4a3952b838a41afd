/*
 * Tests how a level's number and difficulty become a building: first the setup values, then the
 * list of floors drawn from them. The RealFloors tests plan buildings from the game's own designs
 * and check the rules between neighbouring floors, the budgets and the star positions. The
 * PlanFixture tests write small altered floor files and mostly pass the setup to Both, which runs
 * planner and generator from one seed. Each run also keeps the next random number, so an extra or
 * missing draw shows even where the buildings look alike. The last tests break a floor or item
 * file on purpose and expect the checks to name it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FloorFixture.h"
#include "engine/core/Runtime.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/BuildingPlan.h"
#include "level/BuildingScene.h"
#include "level/LevelInfo.h"
#include "level/FloorChecks.h"

using level::BuildingPlan;
using level::LevelSetup;
using level::PlanBuilding;
using leveltest::FloorFixture;

namespace {

// Lists the numbers of the randomly chosen floors from top to bottom. The ceiling and the fixed
// top floor lie below position 1 and drop out; the ground floor must be excluded by name, since
// std::stoi throws on a design that is not a number.
std::vector<int> Designs(const BuildingPlan& p) {
    std::vector<int> out;
    for (auto& f : p.floors)
        if (f.position >= 1 && f.design != "GroundFloor") out.push_back(std::stoi(f.design));
    return out;
}

}  // namespace

// Pins the setup numbers to fixed rows, because the tests further down build on them: 50 floors at
// level 1, for instance, decides the star bands and the signs they expect.
TEST(LevelSetupValues, FloorCountSeedLightingAndItemBudget) {
    struct Case {
        int level;
        float difficulty;
        bool tutorial;
        int floors, seed;
        bool lit;
        int invis, clock;
    };
    // Outside the tutorial the floors follow 45 + 5 * level up to 500: level 10 gives 95, level 91
    // exactly 500, and level 100 stays at 500 instead of 545. The tutorial row has 35 floors
    // although its level is 7. In each row the seed is the floor count plus 100.
    const Case cases[] = {
        {1, 2, false, 50, 150, true, 2, 2},   {5, 2, false, 70, 170, false, 3, 2},
        {10, 1, false, 95, 195, false, 3, 1}, {21, 3, false, 150, 250, true, 8, 3},
        {91, 2, false, 500, 600, true, 24, 2}, {100, 2, false, 500, 600, false, 24, 2},
        {7, 3, true, 35, 135, true, 1, 1},
    };
    for (auto& c : cases) {
        LevelSetup s = LevelSetup::For(c.level, c.difficulty, c.tutorial);
        EXPECT_EQ(s.totalFloors, c.floors) << c.level;
        EXPECT_EQ(s.seed, c.seed) << c.level;
        EXPECT_EQ(s.lit, c.lit) << c.level;
        // Slots 4 and 5 share one expected budget, as do 6 and 7. The spawn tests below show that
        // slot 4 is InvisPotion and slot 6 is Clock.
        EXPECT_EQ(s.genCount[4], c.invis) << c.level;
        EXPECT_EQ(s.genCount[5], c.invis) << c.level;
        EXPECT_EQ(s.genCount[6], c.clock) << c.level;
        EXPECT_EQ(s.genCount[7], c.clock) << c.level;
    }
}

TEST(RealFloors, PassEveryCheck) {
    leveltest::ClearLevelCaches();
    auto problems = level::CheckFloors();
    // Reports each problem as a failure of its own, so one run shows all the broken designs and
    // not just the first.
    for (auto& p : problems) ADD_FAILURE() << "design " << p.design << ": " << p.rule << ": " << p.detail;
}

// Plans 101 levels at three difficulties and checks each pair of neighbours. The loop covers both
// lit and dark levels and goes past level 91, where the floor count stops growing.
TEST(RealFloors, BuildingsFollowTheRulesOnEveryLevel) {
    leveltest::ClearLevelCaches();
    for (int level = 0; level <= 100; ++level) {
        for (float diff : {1.0f, 2.0f, 3.0f}) {
            LevelSetup s = LevelSetup::For(level, diff, false);
            // The draw limit grows with the building, 1000 for each floor, so 50 floors may use
            // 50000 draws. Designs that cannot be combined then end in p.error and not in an
            // endless search.
            BuildingPlan p = PlanBuilding(s, 1000L * s.totalFloors);
            ASSERT_TRUE(p.ok) << p.error;
            ASSERT_EQ(static_cast<int>(p.floors.size()), s.totalFloors + 1);  // and the ceiling
            auto d = Designs(p);
            // Of the totalFloors + 1 entries, the ceiling, the top floor and the ground floor are
            // fixed. A building of 50 floors has 51 entries and 48 random floors.
            ASSERT_EQ(static_cast<int>(d.size()), s.totalFloors - 2);
            for (size_t i = 0; i < d.size(); ++i) {
                const level::FloorDesign* f = level::FindFloorDesign(level::FloorPath(d[i]));
                EXPECT_TRUE(level::Appears(level, s.lit, f->minLevel, f->maxLevel, f->attributes)) << d[i];
                // The first random floor has only the fixed top floor above it, so the two
                // neighbour rules start at the second.
                if (i == 0) continue;
                EXPECT_NE(d[i], d[i - 1]) << "level " << level << " position " << i + 1;
                const level::FloorDesign* above = level::FindFloorDesign(level::FloorPath(d[i - 1]));
                // The upper floor's ID is a single bit that must be set in the lower floor's mask.
                // Floor_7 is bit 64, so it may lie above a floor whose mask contains 64.
                EXPECT_NE(above->floorID & f->floorUpperMask, 0) << d[i - 1] << " above " << d[i];
            }
            // Design 22 is rationed by the difficulty, rejected draws included.
            EXPECT_LE(p.count22, static_cast<int>(diff));
            EXPECT_LE(std::count(d.begin(), d.end(), 22), static_cast<long>(diff));
            // Each counted draw of design 22 takes one from a budget that starts at the
            // difficulty: at difficulty 2, one draw leaves 1.
            EXPECT_EQ(p.budgetLeft, static_cast<int>(diff) - p.count22);
            EXPECT_EQ(p.gameEntities[3], 3);
            for (auto& f : p.floors) {
                if (f.design == "Ceiling") continue;
                // Signs count down from the top: position 0 shows totalFloors, and the ground
                // floor at position totalFloors - 1 shows 1.
                EXPECT_EQ(f.sign, s.totalFloors - f.position);
            }
        }
    }
    // The tutorial does not ration design 22: its budget only grows more negative.
    BuildingPlan t = PlanBuilding(LevelSetup::For(0, 2, true), 100000);
    ASSERT_TRUE(t.ok);
    // The tutorial's budget starts at -3, so two draws of design 22 leave -5. The limit checked
    // above for ordinary levels does not hold here.
    EXPECT_EQ(t.budgetLeft, -3 - t.count22);
}

// The setup carries the seed, so planning twice from the same setup must repeat the choice of
// floors and also the stars, counters and items drawn along with it.
TEST(RealFloors, SameLevelSameBuilding) {
    leveltest::ClearLevelCaches();
    LevelSetup s = LevelSetup::For(37, 2, false);
    BuildingPlan a = PlanBuilding(s), b = PlanBuilding(s);
    EXPECT_EQ(Designs(a), Designs(b));
    EXPECT_EQ(a.stars, b.stars);
    EXPECT_EQ(a.gameEntities, b.gameEntities);
    for (size_t i = 0; i < a.floors.size(); ++i) EXPECT_EQ(a.floors[i].items, b.floors[i].items);
}

TEST(RealFloors, StarsFallInTheThreeBands) {
    leveltest::ClearLevelCaches();
    struct Case {
        LevelSetup s;
        int lo[3], hi[3];
    };
    // The bands follow from m = (floors - 12) / 3 in whole numbers. 50 floors give m = 12 and the
    // bands 1..11, 12..23 and 24..35; the tutorial's 35 floors give m = 7 and 1..6, 7..13 and
    // 14..20.
    const Case cases[] = {{LevelSetup::For(1, 2, false), {1, 12, 24}, {11, 23, 35}},
                          {LevelSetup::For(0, 2, true), {1, 7, 14}, {6, 13, 20}}};
    // Takes a copy, because the loop replaces the seed and the table is const.
    for (auto c : cases) {
        for (int seed = 0; seed < 200; ++seed) {
            // Overrides the level's own seed, so the bands are tried with 200 different buildings
            // per setup and not with a single one.
            c.s.seed = seed;
            BuildingPlan p = PlanBuilding(c.s, 1000000);
            ASSERT_TRUE(p.ok);
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(p.stars[k], c.lo[k]);
                EXPECT_LE(p.stars[k], c.hi[k]);
            }
            // Asks for one star object more than the highest number the last band can yield: at
            // least 36 on level 1 and 21 in the tutorial.
            EXPECT_GE(p.starObjects, c.hi[2] + 1);
        }
    }
}

// Generation tests on fixture floors run twice: through the planner and
// through the game's generator on real objects.
class PlanFixture : public FloorFixture {
protected:
    struct Run {
        std::string by;
        BuildingPlan p;
        uint64_t next;  // the generator's next number after the building
    };
    // Builds the same setup by both ways and returns the planner's run first, an order that
    // callers counting per way rely on. The draw limit reaches the planner only.
    std::vector<Run> Both(const LevelSetup& s, int numFloors, long maxDraws) {
        engine::Random rnd(s.seed);
        // The braces fix the order of evaluation from left to right: the building is planned
        // first, and the next number is taken afterwards. Swapping the two fields would shift the
        // whole random sequence.
        Run planned{"planner", PlanBuilding(s, rnd, numFloors, maxDraws), rnd.NextU64()};
        // The generator makes real objects, so it starts from a reset runtime and not among the
        // objects of an earlier run.
        engine::Runtime::Get().Reset();
        BuildingPlan b = level::GenerateBuilding(s, numFloors);
        // The generator draws from the level info's own random source, so its next number is read
        // there and must be read after the building is finished.
        Run built{"generator", std::move(b), GameManager::gameData->levelInfo->rnd->NextU64()};
        return {planned, built};
    }
};

// The smallest building with a random floor pins the layout: floors lie 5 units apart downwards
// from 0, so positions 1 and 2 are at -5 and -10, while the ceiling sits at 1.
TEST_F(PlanFixture, ThreeFloorsMakeOneRandomFloor) {
    PlainBuilding();
    LevelSetup s = LevelSetup::For(1, 2, false);
    for (auto& [by, p, next] : Both(s, 3, 1000)) {
        ASSERT_TRUE(p.ok) << by;
        ASSERT_EQ(p.floors.size(), 4u) << by;  // ceiling, top, one random, ground
        EXPECT_EQ(p.floors[2].position, 1) << by;
        EXPECT_EQ(p.floors[2].y, -5.0f) << by;
        // Signs use the setup's floor count, not the number of floors really built. With 50 floors
        // in the setup, the three built here show 50, 49 and 48.
        EXPECT_EQ(p.floors[2].sign, s.totalFloors - 1) << by;
        EXPECT_EQ(p.floors[3].design, "GroundFloor") << by;
        EXPECT_EQ(p.floors[3].y, -10.0f) << by;
        EXPECT_EQ(p.floors[3].sign, s.totalFloors - 2) << by;
        EXPECT_EQ(p.floors[0].y, 1.0f) << by;
    }
}

TEST_F(PlanFixture, FirstFloorIsTestedAgainstEveryDesign) {
    // Design 2 may only lie under a design that does not exist, so it can
    // only ever be the first random floor.
    PlainBuilding();
    std::string only = Plain(2);
    // 19 is the length of the text replaced, "floorUpperMask: all". The other edits in these tests
    // count their text the same way, so both numbers and strings change together.
    only.replace(only.find("floorUpperMask: all"), 19, "floorUpperMask: Floor_30");
    Write("floors/FloorType-2.floor", only);
    // Counts how often design 2 came first, with slot 0 for the planner and slot 1 for the
    // generator.
    int first[2] = {0, 0};
    // One seed rarely shows the case: a draw picks among the 24 designs 2..25, so 60 seeds should
    // put design 2 first two or three times.
    for (int seed = 0; seed < 60; ++seed) {
        LevelSetup s = LevelSetup::For(1, 2, false);
        s.seed = seed;
        int k = 0;
        for (auto& [by, p, next] : Both(s, 10, 100000)) {
            auto d = Designs(p);
            ASSERT_FALSE(d.empty()) << by;
            first[k++] += d[0] == 2;
            // Skipping the first element needs a list that is not empty, which the assertion above
            // ensures.
            EXPECT_EQ(std::count(d.begin() + 1, d.end(), 2), 0) << by;
            for (size_t i = 1; i < d.size(); ++i) EXPECT_NE(d[i], d[i - 1]) << by;  // never directly repeated
        }
    }
    // Without this the test would also pass if design 2 were never placed at all.
    EXPECT_GT(first[0], 0);
    EXPECT_EQ(first[0], first[1]);
}

TEST_F(PlanFixture, RejectedDesign22StillSpendsTheBudget) {
    PlainBuilding();
    std::string never = Plain(22);
    // Level 60 lies outside 900..1000, so each draw of design 22 is turned down, yet it must count
    // against the budget of 2.
    never.replace(never.find("levels: 0..1000"), 15, "levels: 900..1000");
    Write("floors/FloorType-22.floor", never);
    LevelSetup s = LevelSetup::For(60, 2, false);  // 345 floors: 22 is drawn many times
    for (auto& [by, p, next] : Both(s, s.totalFloors, 1000000)) {
        ASSERT_TRUE(p.ok) << by;
        // The count stops at the difficulty: once two draws have spent the budget, later draws of
        // 22 are no longer counted.
        EXPECT_EQ(p.count22, 2) << by;
        EXPECT_EQ(p.budgetLeft, 0) << by;
        auto d = Designs(p);
        EXPECT_EQ(std::count(d.begin(), d.end(), 22), 0) << by;
    }
}

// The draws the plan must make, replayed on a second generator.
TEST_F(PlanFixture, SpawnPointsDrawOncePerVisitedEntry) {
    // A spawn point goes through its entries in order, and each entry visited costs one draw even
    // when its budget is 0. The first entry that hits within its budget ends the visit, so
    // "InvisPotion 1, Clock 1" draws once, while three entries without budget draw three times.
    struct Case {
        std::string spawn;
        std::array<int, 10> budget;
        int draws;          // doubles drawn by the one spawn point
        int item;           // CollectibleTypes created, 0 none
    };
    std::array<int, 10> none{}, some{};
    // One unit each for slots 4, 5 and 6; the other slots, coins among them, stay at 0.
    some[4] = some[5] = some[6] = 1;
    const Case cases[] = {
        {"InvisPotion 1", some, 1, 4},
        {"InvisPotion 1, Clock 1", some, 1, 4},
        {"InvisPotion 1, AdrenalinePotion 1, Clock 1", none, 3, 0},
        {"EMP 1, Clock 1", some, 2, 6},      // no EMP budget: a draw, then the clock
        {"Coin 1, InvisPotion 0", some, 2, 0},  // no coin budget; a chance of 0 loses to any draw above 0
    };
    for (auto& c : cases) {
        PlainBuilding(c.spawn);
        LevelSetup s = LevelSetup::For(1, 2, false);
        s.genCount = c.budget;
        for (auto& [by, p, next] : Both(s, 3, 1000)) {
            engine::Random replay(s.seed);
            ASSERT_TRUE(p.ok) << by;
            EXPECT_EQ(p.draws, 1) << by;  // every plain design fits at once
            // Replays the draws in the order the plan must make them: the design, the spawn
            // entries, then the stars. The upper bound is exclusive, so 2, 26 covers designs
            // 2..25.
            replay.NextInt(2, 26);
            for (int k = 0; k < c.draws; ++k) replay.NextDouble();
            int m = (s.totalFloors - 12) / 3;
            // The three star draws stand in braces, which guarantees their order from left to
            // right. With 50 floors m is 12.
            std::array<int, 3> stars = {replay.NextInt(1, m), replay.NextInt(m, 2 * m), replay.NextInt(2 * m, 3 * m)};
            EXPECT_EQ(p.stars, stars) << by << " " << c.spawn;
            // An equal next number shows that nothing else was drawn, which equal stars alone
            // would not prove.
            EXPECT_EQ(next, replay.NextU64()) << by << " " << c.spawn;
            if (c.item) {
                ASSERT_EQ(p.floors[2].items, std::vector<int>{c.item}) << by << " " << c.spawn;
                EXPECT_EQ(p.genCount[static_cast<size_t>(c.item)], c.budget[static_cast<size_t>(c.item)] - 1) << by;
                EXPECT_EQ(p.gameEntities[static_cast<size_t>(c.item)], 1) << by;  // the spawned item is counted
            } else {
                EXPECT_TRUE(p.floors[2].items.empty()) << by << " " << c.spawn;
            }
        }
    }
}

// The clock comes first and its chance of 1 hits, but its template starts at level 500. The spawn
// point must then go on to the potion, and only the potion may cost budget.
TEST_F(PlanFixture, RefusedItemTemplateLeavesItsBudget) {
    PlainBuilding("Clock 1, InvisPotion 1");
    std::string clock = Real("items/Clock.json");
    clock.replace(clock.find("\"minLevel\": 0"), 13, "\"minLevel\": 500");
    Write("items/Clock.json", clock);
    LevelSetup s = LevelSetup::For(1, 2, false);
    for (auto& [by, p, next] : Both(s, 3, 1000)) {
        ASSERT_EQ(p.floors[2].items, std::vector<int>{4}) << by;
        EXPECT_EQ(p.genCount[6], s.genCount[6]) << by;
        EXPECT_EQ(p.genCount[4], s.genCount[4] - 1) << by;
    }
}

TEST_F(PlanFixture, GuardsOutOfRangeAreNotCounted) {
    std::string f = Plain(2);
    f.replace(f.find("  |  $                 |"), 24, "  |  $   G   X         |");
    // The entry lines belong to the G and X markers just added to the map. The route 6..8 includes
    // column 6, where the G stands.
    f += "guard: Patroller Cop1 route 6..8 levels 5..1000\nhazard: StaticEnemy Bat lighting Dark\n";
    PlainBuilding();
    // Overwrites all 24 random designs with the same guarded floor, so the counts do not depend on
    // which one is drawn.
    for (int n = 2; n <= 25; ++n) {
        std::string g = f;
        g.replace(g.find("design: 2"), 9, "design: " + std::to_string(n));
        g.replace(g.find("Floor_2\n"), 8, "Floor_" + std::to_string(n) + "\n");
        Write("floors/FloorType-" + std::to_string(n) + ".floor", g);
    }
    struct Case { int level; int cops, bats; };
    // Level 1 is below the guard's first level and is lit, so neither appears. Level 5 is dark and
    // meets both conditions, and on level 6 only the guard remains.
    for (auto c : {Case{1, 0, 0}, Case{5, 1, 1}, Case{6, 1, 0}}) {
        LevelSetup s = LevelSetup::For(c.level, 2, false);
        for (auto& [by, p, next] : Both(s, 3, 1000)) {
            EXPECT_EQ(p.gameEntities[10], c.cops) << by << " " << c.level;
            EXPECT_EQ(p.gameEntities[16], c.bats) << by << " " << c.level;
            EXPECT_EQ(p.gameEntities[1], 1) << by << " " << c.level;  // the coin always counts
            EXPECT_EQ(p.gameEntities[2], 1) << by << " " << c.level;
        }
    }
}

// Each case makes one change to a real floor file and expects the matching rule to be reported
// under that design's number.
TEST_F(PlanFixture, ChecksNameTheDesignAndTheRule) {
    struct Case {
        int design;
        std::string from, to, rule;
    };
    const Case cases[] = {
        // A hole under the top floor's way down.
        {5, "|==================  |", "|=  ===============  |", "deadly-fall"},
        {3, "floorID: Floor_3", "floorID: Floor_4", "well-formed"},
        {3, "  |    $ c   cX G   *  |", "  |    $ c   cX G      |", "well-formed"},
        // The hole walled in to the ceiling.
        {5,
         "  |                    |\n  |   *      c c c     |\n  |  ---  E  -----     |\n  | $  c  #  G   X g   |",
         "  |                 #  |\n  |   *      c c c  #  |\n  |  ---  E  -----  #  |\n  | $  c  #  G   X g#  |",
         "crossable"},
    };
    // Looks for one particular problem and tolerates others, since a single edit may break more
    // than one rule.
    auto named = [](const std::vector<level::FloorProblem>& problems, int design, const std::string& rule) {
        return std::any_of(problems.begin(), problems.end(), [&](const level::FloorProblem& p) {
            return p.design == std::to_string(design) && p.rule == rule;
        });
    };
    for (auto& c : cases) {
        std::string path = "floors/FloorType-" + std::to_string(c.design) + ".floor";
        std::string text = Real(path);
        size_t at = text.find(c.from);
        // Stops with the missing text if the real floor has changed; otherwise replace would throw
        // at npos without saying which case was meant.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        Write(path, text);
        std::vector<level::FloorProblem> problems;
        level::FloorSet set = level::LoadFloorSet(problems);
        // The altered files still have to load without problems, so the fault is found by the
        // rules of CheckFloorSet and not by the reader.
        ASSERT_TRUE(problems.empty());
        EXPECT_TRUE(named(level::CheckFloorSet(set), c.design, c.rule)) << c.to;
        // Removes the altered file and clears the caches, so the next case differs from the real
        // floors by its own edit only.
        std::filesystem::remove(root_ + "/" + path);
        leveltest::ClearLevelCaches();
    }
    // Only design 2 fits the low levels, and it may not follow itself.
    PlainBuilding();
    // Moves designs 3..25 up to level 50 and leaves design 2 alone below that. As a floor may not
    // repeat directly, nothing can follow it there.
    for (int n = 3; n <= 25; ++n) {
        std::string g = Plain(n);
        g.replace(g.find("levels: 0..1000"), 15, "levels: 50..1000");
        Write("floors/FloorType-" + std::to_string(n) + ".floor", g);
    }
    std::vector<level::FloorProblem> problems;
    level::FloorSet set = level::LoadFloorSet(problems);
    EXPECT_TRUE(named(level::CheckFloorSet(set), 2, "successor"));
}

TEST_F(PlanFixture, ABadItemTemplateIsReportedWithItsFileAndField) {
    std::string clock = Real("items/Clock.json");
    const std::string from = "\"maxLevel\": 1000";
    size_t at = clock.find(from);
    ASSERT_NE(at, std::string::npos);
    // The field keeps its name but holds text where a number belongs, so the report has to come
    // from reading the value.
    clock.replace(at, from.size(), "\"maxLevel\": \"soon\"");
    Write("items/Clock.json", clock);
    auto problems = level::CheckFloors();
    bool named = std::any_of(problems.begin(), problems.end(), [](const level::FloorProblem& p) {
        // Problems with item templates belong to no floor and carry "items" in place of a design
        // number; the file and field stand in the detail.
        return p.design == "items" && p.detail.find("Clock.json") != std::string::npos &&
               p.detail.find("maxLevel") != std::string::npos;
    });
    EXPECT_TRUE(named);
}

TEST_F(PlanFixture, EndlessDesignsStopAtTheDrawBound) {
    // Every design may lie only under itself: nothing can follow anything.
    for (int n = 2; n <= 25; ++n) {
        std::string g = Plain(n);
        g.replace(g.find("floorUpperMask: all"), 19, "floorUpperMask: Floor_" + std::to_string(n));
        Write("floors/FloorType-" + std::to_string(n) + ".floor", g);
    }
    // A first random floor can be placed, but the second never fits: the masks allow only the same
    // design, and direct repeats are forbidden. The planner has to give up after 5000 draws and
    // say so in its error.
    BuildingPlan p = PlanBuilding(LevelSetup::For(1, 2, false), 5000);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find("5000 draws"), std::string::npos) << p.error;
    auto gen = level::CheckGeneration(10);
    // The check meant for designers must report the same dead end as a problem. The assertion
    // protects the access to the first element.
    ASSERT_FALSE(gen.empty());
    EXPECT_EQ(gen[0].rule, "generates");
}
