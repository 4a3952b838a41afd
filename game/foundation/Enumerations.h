#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

// Enumerations shared across the game. All are 32-bit signed; data files name
// the values, flag sets as lists of names.
// Bitwise operators for a flag set, declared beside the enumeration so that
// argument-dependent lookup finds them from any namespace.
#define NABBER_FLAG_OPERATORS(E)                                                                              \
    constexpr E operator|(E a, E b) { return static_cast<E>(static_cast<int32_t>(a) | static_cast<int32_t>(b)); } \
    constexpr E operator&(E a, E b) { return static_cast<E>(static_cast<int32_t>(a) & static_cast<int32_t>(b)); } \
    constexpr E operator~(E a) { return static_cast<E>(~static_cast<int32_t>(a)); }                              \
    constexpr E& operator|=(E& a, E b) { return a = a | b; }                                                  \
    constexpr bool HasAny(E a, E b) { return (static_cast<int32_t>(a) & static_cast<int32_t>(b)) != 0; }

namespace Oxlumen::NabberNed::Enumerations {

// Kinds of pick-up and of inventory entry; the value indexes the per-kind arrays.
enum class CollectibleTypes : int32_t {
    None = 0, Coin = 1, Gem = 2, Star = 3, InvisPotion = 4, AdrenalinePotion = 5, Clock = 6, EMP = 7,
    FearlessPotion = 8, ImmunityPotion = 9, TotalTypes = 10
};

// Kinds of level entity; values 0 to 9 repeat CollectibleTypes.
enum class GameEntities : int32_t {
    None = 0, Coin = 1, Gem = 2, Star = 3, InvisPotion = 4, AdrenalinePotion = 5, Clock = 6, EMP = 7,
    FearlessPotion = 8, ImmunityPotion = 9, Cop1 = 10, Cop2 = 11, Granny = 12, Mummy = 13, Ghost = 14,
    Scorpion = 15, Bat = 16, Laser = 17, TotalTypes = 18
};

// Flag set: in which kinds of level an entity may appear.
enum class BaseAttributes : int32_t { Attribute_LitLevelEntity = 1, Attribute_DarkLevelEntity = 2 };

// Flag set naming up to 32 floor designs; Floor_32 is the sign bit, so masks
// are only ever compared by bitwise AND.
enum class FloorMask : int32_t {
    Floor_1 = 1 << 0, Floor_2 = 1 << 1, Floor_3 = 1 << 2, Floor_4 = 1 << 3, Floor_5 = 1 << 4,
    Floor_6 = 1 << 5, Floor_7 = 1 << 6, Floor_8 = 1 << 7, Floor_9 = 1 << 8, Floor_10 = 1 << 9,
    Floor_11 = 1 << 10, Floor_12 = 1 << 11, Floor_13 = 1 << 12, Floor_14 = 1 << 13, Floor_15 = 1 << 14,
    Floor_16 = 1 << 15, Floor_17 = 1 << 16, Floor_18 = 1 << 17, Floor_19 = 1 << 18, Floor_20 = 1 << 19,
    Floor_21 = 1 << 20, Floor_22 = 1 << 21, Floor_23 = 1 << 22, Floor_24 = 1 << 23, Floor_25 = 1 << 24,
    Floor_26 = 1 << 25, Floor_27 = 1 << 26, Floor_28 = 1 << 27, Floor_29 = 1 << 28, Floor_30 = 1 << 29,
    Floor_31 = 1 << 30, Floor_32 = INT32_MIN
};

NABBER_FLAG_OPERATORS(BaseAttributes)
NABBER_FLAG_OPERATORS(FloorMask)

// Kinds of timed effect on the hero.
enum class EffectType : int32_t {
    None = 0, Invisibility = 1, Adrenaline = 2, Clock = 3, EMP = 4, Fearless = 5, Immunity = 6,
    Poison = 20, Afraid = 21, Slowed = 22, Stunned = 23
};

enum class InventorySlot : int32_t {
    InvisPotion = 0, AdrenalinePotion = 1, Clock = 2, EMP = 3, FearlessPotion = 4, ImmunityPotion = 5, TotalSlots = 6
};

// Layout of the on-screen controls.
enum class ControlsType : int32_t { JumpOnRight = 0, JumpOnLeft = 1, JumpOnBoth = 2 };

enum class DifficultyMode : int32_t { Easy = 1, Normal = 2, Hard = 3 };

enum class TutorialMessageType : int32_t {
    Start = 1, Stun = 2, Slow = 3, BulletTime = 4, SpeedBoost = 5, Invisibility = 6, GameOver = 7, LevelPassed = 8, Help = 9
};

// Identifiers of the game service's achievements and leaderboards. They are
// per-deployment values, so a build may replace them before start-up.
struct Achievements {
    static inline std::string achievement_jewel_appraiser_i = "achievement_jewel_appraiser_i";
    static inline std::string achievement_java_junkie_i = "achievement_java_junkie_i";
    static inline std::string achievement_cloaking_guru_i = "achievement_cloaking_guru_i";
    static inline std::string achievement_time_shifter_i = "achievement_time_shifter_i";
    static inline std::string achievement_midas_touch_i = "achievement_midas_touch_i";
    static inline std::string achievement_rockstar_i = "achievement_rockstar_i";
    static inline std::string achievement_rockstar_ii = "achievement_rockstar_ii";
    static inline std::string achievement_rockstar_iii = "achievement_rockstar_iii";
    static inline std::string achievement_rockstar_iv = "achievement_rockstar_iv";
    static inline std::string leaderboard_high_scores_easy = "leaderboard_high_scores_easy";
    static inline std::string leaderboard_high_scores_normal = "leaderboard_high_scores_normal";
    static inline std::string leaderboard_high_scores_hard = "leaderboard_high_scores_hard";
};

}  // namespace Oxlumen::NabberNed::Enumerations

// States of the hero's movement and keys of his animations.
enum class MovementState : int32_t {
    NONE = -1, IDLE = 0, WALKING = 1, RUNNING = 2, JUMPING = 3, HANGING = 4, FALLING = 5, FLOATING = 6,
    FLYING = 7, SWIMMING = 8, CLIMBING = 9, STUNNED = 10, DIZZY = 11, KNOCKBACK = 12, DEAD = 99
};

// States reported by the patrol-route driver; usable as a flag filter.
enum class WaypointState : int32_t { PAUSED = 1, UNPAUSED = 2, WAYPOINT = 4 };
NABBER_FLAG_OPERATORS(WaypointState)

// Marks a field the editor should offer as a set of flags; no effect at run time.
struct EnumFlagsAttribute {
    std::string enumName;
    EnumFlagsAttribute() = default;
    explicit EnumFlagsAttribute(std::string name) : enumName(std::move(name)) {}
};

// Most gameplay code lives in the global namespace and names these directly.
using Oxlumen::NabberNed::Enumerations::Achievements;
using Oxlumen::NabberNed::Enumerations::BaseAttributes;
using Oxlumen::NabberNed::Enumerations::CollectibleTypes;
using Oxlumen::NabberNed::Enumerations::ControlsType;
using Oxlumen::NabberNed::Enumerations::DifficultyMode;
using Oxlumen::NabberNed::Enumerations::EffectType;
using Oxlumen::NabberNed::Enumerations::FloorMask;
using Oxlumen::NabberNed::Enumerations::GameEntities;
using Oxlumen::NabberNed::Enumerations::InventorySlot;
using Oxlumen::NabberNed::Enumerations::TutorialMessageType;

// The enumeration value as an array index.
template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
constexpr int32_t ToInt(E e) { return static_cast<int32_t>(e); }
