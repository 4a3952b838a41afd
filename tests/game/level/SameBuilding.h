/*
 * Checks two building plans against each other with gtest: both must have succeeded with equally
 * many floors, then each floor and the whole-building results are compared.
 */
#pragma once
// Two buildings alike draw for draw: designs, positions, signs, items at
// their spawn points, stars, counts and the budget left.
#include <gtest/gtest.h>

#include <string>

#include "level/BuildingPlan.h"

namespace leveltest {

// A failed ASSERT returns from this helper only, so the calling test runs on unless it checks
// HasFatalFailure.
inline void ExpectSameBuilding(const level::BuildingPlan& built, const level::BuildingPlan& planned, const std::string& what) {
    ASSERT_TRUE(built.ok) << what << ": " << built.error;
    ASSERT_TRUE(planned.ok) << what << ": " << planned.error;
    // One index serves both lists below, so unequal sizes must stop here or the loop could read
    // past the end of planned.floors.
    ASSERT_EQ(built.floors.size(), planned.floors.size()) << what;
    for (size_t i = 0; i < built.floors.size(); ++i) {
        const auto &b = built.floors[i], &p = planned.floors[i];
        // Counts from 0: with what "level 3", the third entry reports as "level 3 floor 2".
        std::string at = what + " floor " + std::to_string(i);
        EXPECT_EQ(b.design, p.design) << at;
        EXPECT_EQ(b.position, p.position) << at;
        // Compared with ==, without a tolerance.
        EXPECT_EQ(b.y, p.y) << at;
        EXPECT_EQ(b.sign, p.sign) << at;
        EXPECT_EQ(b.items, p.items) << at;
        EXPECT_EQ(b.itemSpawns, p.itemSpawns) << at;
        EXPECT_EQ(b.floorID, p.floorID) << at;
        EXPECT_EQ(b.floorUpperMask, p.floorUpperMask) << at;
    }
    EXPECT_EQ(built.draws, planned.draws) << what;
    EXPECT_EQ(built.count22, planned.count22) << what;
    EXPECT_EQ(built.budgetLeft, planned.budgetLeft) << what;
    EXPECT_EQ(built.stars, planned.stars) << what;
    EXPECT_EQ(built.starObjects, planned.starObjects) << what;
    EXPECT_EQ(built.gameEntities, planned.gameEntities) << what;
    EXPECT_EQ(built.genCount, planned.genCount) << what;
}

}  // namespace leveltest
