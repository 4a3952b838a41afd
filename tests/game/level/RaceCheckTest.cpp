// The race after the loot as --check-floors works it out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FloorFixture.h"
#include "level/BuildingPlan.h"
#include "level/RaceCheck.h"

namespace {

using RaceCheckTest = leveltest::FloorFixture;

TEST_F(RaceCheckTest, TheHeroOutrunsTheSlowestPlatformsAndLosesToTheFastest) {
    level::RaceCheck race;
    EXPECT_FLOAT_EQ(race.runSpeed, 10);
    EXPECT_NEAR(race.fallSeconds, 0.447f, 0.001f);  // five units at his gravity
    const level::RaceResult easy = race.Run(1, 1);
    ASSERT_TRUE(easy.winnable);
    EXPECT_FLOAT_EQ(easy.platformSpeed, 1);  // template speed 0 + Easy 1
    EXPECT_GT(easy.margin, 0);
    EXPECT_LT(easy.heroSeconds, easy.platformSeconds);
    // 50 floors: at least the falls and the run from the loot to the way down.
    EXPECT_GT(easy.heroSeconds, 49 * race.fallSeconds + 1.4f);
    // The same building at Hard's top speed is lost without items.
    level::LevelSetup s = level::LevelSetup::For(61, 3, false);
    const level::RaceResult hard = race.Run(s, level::PlanBuilding(s, 100L * s.totalFloors));
    EXPECT_FLOAT_EQ(hard.platformSpeed, 6);
    EXPECT_FALSE(hard.winnable);
}

TEST_F(RaceCheckTest, GuardsAndHazardsCostTimeAndTheTableKeepsItsPromises) {
    level::RaceCheck race;
    EXPECT_GT(race.PassingCost("Laser"), race.PassingCost("SteamSpout"));
    EXPECT_GT(race.PassingCost("NightPatroller"), race.PassingCost("Patroller"));
    std::vector<std::string> problems;
    const std::string table = level::RaceTable(problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
    EXPECT_NE(table.find("\n    1     50 |"), std::string::npos);
    EXPECT_NE(table.find("\n  100    500 |"), std::string::npos);
    EXPECT_NE(table.find("Easy: "), std::string::npos);
}

}  // namespace
