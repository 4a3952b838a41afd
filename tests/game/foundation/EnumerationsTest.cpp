/*
 * Checks the numeric values and registered names of the game's enumerations. It first tests the
 * bit arithmetic of FloorMask directly, then looks up enum tables by type and reads JSON name
 * lists through them, and last turns single values back into names. The numbers are written out
 * here, so a renumbered or renamed entry shows up as a failing line.
 */
#include <gtest/gtest.h>

#include "engine/core/Registry.h"
#include "foundation/Enumerations.h"

namespace {

TEST(EnumerationsTest, FloorMaskIsA32BitFlagSetWithTheSignBit) {
    EXPECT_EQ(ToInt(FloorMask::Floor_1), 1);
    EXPECT_EQ(ToInt(FloorMask::Floor_31), 1073741824);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
    // literal would not give an int.
    EXPECT_EQ(ToInt(FloorMask::Floor_32), -2147483647 - 1);
    FloorMask all = static_cast<FloorMask>(-1);
    EXPECT_TRUE(HasAny(all, FloorMask::Floor_32));
    EXPECT_TRUE(HasAny(all, FloorMask::Floor_7));
    EXPECT_FALSE(HasAny(FloorMask::Floor_1 | FloorMask::Floor_3, FloorMask::Floor_32));
    EXPECT_TRUE(HasAny(FloorMask::Floor_32 | FloorMask::Floor_3, FloorMask::Floor_32));
}

TEST(EnumerationsTest, FlagSetsReadFromListsOfNames) {
    const engine::EnumTable* t = engine::Enums::Find(typeid(FloorMask));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->flags);
    engine::LoadContext ctx;
    engine::Data list = engine::ParseJson(R"(["Floor_1", "Floor_32"])", "test");
    // Bit 0 joined with the sign bit gives -2147483648 + 1 = -2147483647, and the 64-bit result
    // must keep that negative sign.
    EXPECT_EQ(engine::ReadEnumValue(*t, list, ctx), static_cast<int64_t>(INT32_MIN + 1));
    const engine::EnumTable* b = engine::Enums::Find(typeid(BaseAttributes));
    ASSERT_NE(b, nullptr);
    engine::Data both = engine::ParseJson(R"(["Attribute_LitLevelEntity", "Attribute_DarkLevelEntity"])", "test");
    EXPECT_EQ(engine::ReadEnumValue(*b, both, ctx), 3);
}

TEST(EnumerationsTest, EveryEnumerationIsRegisteredByName) {
    EXPECT_EQ(engine::EnumName(CollectibleTypes::ImmunityPotion), "ImmunityPotion");
    EXPECT_EQ(engine::EnumName(GameEntities::Laser), "Laser");
    EXPECT_EQ(engine::EnumName(EffectType::Stunned), "Stunned");
    EXPECT_EQ(engine::EnumName(InventorySlot::TotalSlots), "TotalSlots");
    EXPECT_EQ(engine::EnumName(ControlsType::JumpOnBoth), "JumpOnBoth");
    EXPECT_EQ(engine::EnumName(DifficultyMode::Hard), "Hard");
    EXPECT_EQ(engine::EnumName(TutorialMessageType::Help), "Help");
    EXPECT_EQ(engine::EnumName(MovementState::DEAD), "DEAD");
    EXPECT_EQ(engine::EnumName(MovementState::NONE), "NONE");
    EXPECT_EQ(engine::EnumName(WaypointState::WAYPOINT), "WAYPOINT");
    // A name check cannot notice entries shifting position; these two fixed numbers can.
    EXPECT_EQ(ToInt(GameEntities::TotalTypes), 18);
    EXPECT_EQ(ToInt(EffectType::Poison), 20);
}

}  // namespace
