/*
 * Registers the game's enums with the engine at startup, each under a type name with a table that
 * pairs a text name with each value. The values are taken from the enumerators themselves, so
 * renumbering an enum needs no change here, but the texts are separate strings and do not follow a
 * rename. The tables are written by hand: a new enumerator has no registered name until a row is
 * added for it. Components elsewhere register fields of these types, such as the waypoint state
 * filter of WaypointManager.
 */
#include "foundation/Enumerations.h"

#include "engine/core/Registry.h"

using namespace Oxlumen::NabberNed::Enumerations;

// The same text can stand in several tables: Clock and EMP appear in CollectibleTypes,
// GameEntities, EffectType and InventorySlot, each time bound to that enum's own value, so a name
// means something only together with its type name. Spelling differs too, with None in most tables
// that have such an entry but NONE in MovementState. The closing entries TotalTypes and TotalSlots
// are registered like ordinary values. BaseAttributes, FloorMask and WaypointState pass an extra
// true; the last of them serves as a filter that WaypointManager tests with HasAny, so one filter
// can cover several states.
NABBER_STARTUP {
    using C = CollectibleTypes;
    engine::RegisterEnum<C>("CollectibleTypes",
                            {{"None", C::None}, {"Coin", C::Coin}, {"Gem", C::Gem}, {"Star", C::Star},
                             {"InvisPotion", C::InvisPotion}, {"AdrenalinePotion", C::AdrenalinePotion},
                             {"Clock", C::Clock}, {"EMP", C::EMP}, {"FearlessPotion", C::FearlessPotion},
                             {"ImmunityPotion", C::ImmunityPotion}, {"TotalTypes", C::TotalTypes}});
    using G = GameEntities;
    engine::RegisterEnum<G>("GameEntities",
                            {{"None", G::None}, {"Coin", G::Coin}, {"Gem", G::Gem}, {"Star", G::Star},
                             {"InvisPotion", G::InvisPotion}, {"AdrenalinePotion", G::AdrenalinePotion},
                             {"Clock", G::Clock}, {"EMP", G::EMP}, {"FearlessPotion", G::FearlessPotion},
                             {"ImmunityPotion", G::ImmunityPotion}, {"Cop1", G::Cop1}, {"Cop2", G::Cop2},
                             {"Granny", G::Granny}, {"Mummy", G::Mummy}, {"Ghost", G::Ghost},
                             {"Scorpion", G::Scorpion}, {"Bat", G::Bat}, {"Laser", G::Laser},
                             {"TotalTypes", G::TotalTypes}});
    engine::RegisterEnum<BaseAttributes>("BaseAttributes",
                                         {{"Attribute_LitLevelEntity", BaseAttributes::Attribute_LitLevelEntity},
                                          {"Attribute_DarkLevelEntity", BaseAttributes::Attribute_DarkLevelEntity}},
                                         true);
    using F = FloorMask;
    engine::RegisterEnum<F>(
        "FloorMask",
        {{"Floor_1", F::Floor_1},   {"Floor_2", F::Floor_2},   {"Floor_3", F::Floor_3},   {"Floor_4", F::Floor_4},
         {"Floor_5", F::Floor_5},   {"Floor_6", F::Floor_6},   {"Floor_7", F::Floor_7},   {"Floor_8", F::Floor_8},
         {"Floor_9", F::Floor_9},   {"Floor_10", F::Floor_10}, {"Floor_11", F::Floor_11}, {"Floor_12", F::Floor_12},
         {"Floor_13", F::Floor_13}, {"Floor_14", F::Floor_14}, {"Floor_15", F::Floor_15}, {"Floor_16", F::Floor_16},
         {"Floor_17", F::Floor_17}, {"Floor_18", F::Floor_18}, {"Floor_19", F::Floor_19}, {"Floor_20", F::Floor_20},
         {"Floor_21", F::Floor_21}, {"Floor_22", F::Floor_22}, {"Floor_23", F::Floor_23}, {"Floor_24", F::Floor_24},
         {"Floor_25", F::Floor_25}, {"Floor_26", F::Floor_26}, {"Floor_27", F::Floor_27}, {"Floor_28", F::Floor_28},
         {"Floor_29", F::Floor_29}, {"Floor_30", F::Floor_30}, {"Floor_31", F::Floor_31}, {"Floor_32", F::Floor_32}},
        true);
    using E = EffectType;
    engine::RegisterEnum<E>("EffectType",
                            {{"None", E::None}, {"Invisibility", E::Invisibility}, {"Adrenaline", E::Adrenaline},
                             {"Clock", E::Clock}, {"EMP", E::EMP}, {"Fearless", E::Fearless},
                             {"Immunity", E::Immunity}, {"Poison", E::Poison}, {"Afraid", E::Afraid},
                             {"Slowed", E::Slowed}, {"Stunned", E::Stunned}});
    using S = InventorySlot;
    engine::RegisterEnum<S>("InventorySlot",
                            {{"InvisPotion", S::InvisPotion}, {"AdrenalinePotion", S::AdrenalinePotion},
                             {"Clock", S::Clock}, {"EMP", S::EMP}, {"FearlessPotion", S::FearlessPotion},
                             {"ImmunityPotion", S::ImmunityPotion}, {"TotalSlots", S::TotalSlots}});
    engine::RegisterEnum<ControlsType>("ControlsType", {{"JumpOnRight", ControlsType::JumpOnRight},
                                                        {"JumpOnLeft", ControlsType::JumpOnLeft},
                                                        {"JumpOnBoth", ControlsType::JumpOnBoth}});
    engine::RegisterEnum<DifficultyMode>("DifficultyMode", {{"Easy", DifficultyMode::Easy},
                                                            {"Normal", DifficultyMode::Normal},
                                                            {"Hard", DifficultyMode::Hard}});
    using T = TutorialMessageType;
    engine::RegisterEnum<T>("TutorialMessageType",
                            {{"Start", T::Start}, {"Stun", T::Stun}, {"Slow", T::Slow}, {"BulletTime", T::BulletTime},
                             {"SpeedBoost", T::SpeedBoost}, {"Invisibility", T::Invisibility},
                             {"GameOver", T::GameOver}, {"LevelPassed", T::LevelPassed}, {"Help", T::Help}});
    using M = MovementState;
    engine::RegisterEnum<M>("MovementState",
                            {{"NONE", M::NONE}, {"IDLE", M::IDLE}, {"WALKING", M::WALKING}, {"RUNNING", M::RUNNING},
                             {"JUMPING", M::JUMPING}, {"HANGING", M::HANGING}, {"FALLING", M::FALLING},
                             {"FLOATING", M::FLOATING}, {"FLYING", M::FLYING}, {"SWIMMING", M::SWIMMING},
                             {"CLIMBING", M::CLIMBING}, {"STUNNED", M::STUNNED}, {"DIZZY", M::DIZZY},
                             {"KNOCKBACK", M::KNOCKBACK}, {"DEAD", M::DEAD}});
    engine::RegisterEnum<WaypointState>("WaypointState", {{"PAUSED", WaypointState::PAUSED},
                                                          {"UNPAUSED", WaypointState::UNPAUSED},
                                                          {"WAYPOINT", WaypointState::WAYPOINT}},
                                        true);
}
