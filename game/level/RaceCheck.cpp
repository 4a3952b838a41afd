/*
 * Simulates the hero's descent floor by floor against the platforms' descent, with all times
 * counted in seconds from taking the loot. For each floor it keeps the fastest time of leaving
 * through each column, and the floor below starts from those columns. A way is dropped as soon as
 * the platforms would reach his head before he leaves the floor. What survives to the finish gives
 * the result, and RaceTable repeats this for 100 levels at three difficulties, collecting the
 * broken promises.
 */
#include "level/RaceCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "enemies/FlyingPlatform.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "engine/core/Data.h"
#include "engine/core/Resources.h"
#include "level/FloorChecks.h"
#include "level/FloorObjects.h"
#include "player/MovementData.h"

namespace level {
namespace {

// Stands for "never" or "not reached"; it compares correctly with real times, so std::min and <
// need no special case.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kHeroHeight = 1.5f;      // his collider, feet to head

// The platform's values from its template: speed, delay, and how far its
// trigger reaches below its centre.
struct PlatformValues {
    // These values stand when the template, or the field in question, is missing.
    float speed = 2, delay = 3, reachBelow = 0.75f;
};
PlatformValues ReadPlatform() {
    PlatformValues p;
    auto t = engine::Resources::Load("Hazards/FlyingPlatform");
    if (!t) return p;
    for (const engine::Data& c : t->root["components"].items()) {
        const std::string type = c["type"].isString() ? c["type"].asString() : "";
        if (type == "FlyingPlatform") {
            if (const engine::Data* v = c.find("descendSpeed")) p.speed = static_cast<float>(v->asNumber());
            if (const engine::Data* v = c.find("startDelay")) p.delay = static_cast<float>(v->asNumber());
        } else if (type == "BoxCollider2D") {
            float offsetY = 0;
            if (const engine::Data* o = c.find("offset"); o && o->isArray() && o->items().size() == 2)
                offsetY = static_cast<float>((*o)[1].asNumber());
            // The box is centred on its offset, so a raised box reaches less far down: height 2
            // with offset 0.25 gives 1 - 0.25 = 0.75.
            if (const engine::Data* v = c.find("size"); v && v->isArray() && v->items().size() == 2)
                p.reachBelow = static_cast<float>((*v)[1].asNumber()) / 2 - offsetY;
        }
    }
    return p;
}

// The platforms' bottom reaches height y (world) this long after the loot.
float PlatformReaches(const PlatformValues& p, float y, float speed) {
    if (speed <= 0) return kInf;
    const float bottom = kPlatformStartY - p.reachBelow;
    // A height at or above the starting bottom is reached once the delay is over. One 10 units
    // below it, at speed 2 and delay 3, is reached after 3 + 10 / 2 = 8 seconds.
    return p.delay + std::max(0.0f, bottom - y) / speed;
}

// The fastest way found to one column, with the margin belonging to that same way; a slower way is
// not kept for a better margin.
struct State {
    float time = kInf;    // leaving through this column
    float margin = kInf;  // least lead on the way so far
};

}  // namespace

RaceCheck::RaceCheck() {
    MovementData md;
    runSpeed = md.defaultRunSpeed;
    // A fall from rest covers h = g * t * t / 2, solved here for t; fabs allows for a downward
    // gravity stored as negative.
    fallSeconds = std::sqrt(2 * kFloorHeight / std::fabs(md.gravity));
}

float RaceCheck::PassingCost(const std::string& c) const {
    // Half speed across the guard's or hazard's box and the hero's width
    // costs that width at full speed; a poison halves two seconds of running;
    // a fright scrambles up to 1.5 s; a laser stuns for its second.
    if (c == "Patroller") return 1.2f / runSpeed;
    if (c == "PoisonPatroller") return 1.0f;
    if (c == "NightPatroller") return 1.5f;
    if (c == "StaticEnemy") return 1.6f / runSpeed;
    if (c == "TeslaCoil") return 2.3f / runSpeed;
    if (c == "SteamSpout") return 1.5f / runSpeed;
    if (c == "Laser") return 1.0f;
    if (c == kSwitchClass) return 0;  // it slows nobody; the race takes its gate as closed
    return 0.5f;  // an unknown kind: a guess on the safe side
}

RaceResult RaceCheck::Run(int level, float difficulty) const {
    LevelSetup s = LevelSetup::For(level, difficulty, false);
    return Run(s, PlanBuilding(s, 100L * s.totalFloors));
}

RaceResult RaceCheck::Run(const LevelSetup& setup, const BuildingPlan& plan) const {
    RaceResult r;
    r.level = setup.levelNumber;
    r.difficulty = setup.difficultyLevel;
    r.floors = setup.totalFloors;
    // Read once and shared by all later runs; only the speed is adjusted to the level and
    // difficulty below.
    static const PlatformValues platform = ReadPlatform();
    r.platformSpeed = FlyingPlatform::LevelSpeed(platform.speed, setup.difficultyLevel, setup.levelNumber,
                                                 GameManager::EnsureGameData().defaultDifficultyIncrease);
    // Without a usable plan the result stays not winnable, with its times at 0.
    if (!plan.ok) return r;
    const float v = runSpeed;
    // What passing the actors between two columns costs on a floor.
    auto cost = [&](const FloorDesign& d, int from, int to) {
        // Ordered ends make the cost the same whether he runs left or right.
        const int lo = std::min(from, to), hi = std::max(from, to);
        float c = 0;
        for (const FloorActor& a : d.actors) {
            // Actors that do not appear at this level or in this light cost nothing.
            if (!Appears(setup.levelNumber, setup.lit, a.minLevel, a.maxLevel, a.attributes)) continue;
            // Guards count over their patrol route alone; other actors are widened to both sides.
            // A laser with route and column at 10 covers 7 to 13, so a run from 2 to 7 pays for it
            // and one from 2 to 6 does not.
            const int reach = a.guard ? 0 : (a.className == "Laser" ? 3 : 1);
            const int aLo = std::min(a.routeFrom, a.col) - reach, aHi = std::max(a.routeTo, a.col) + reach;
            if (aHi >= lo && aLo <= hi) c += PassingCost(a.className);
        }
        return c;
    };
    std::map<int, State> states;  // leaving column -> best
    // Many floors can share a design, and the reach depends on the design and the entry column
    // alone, so each pair is worked out once.
    std::map<std::pair<const FloorDesign*, int>, Reach> reachCache;
    float finishTime = kInf, finishMargin = kInf;
    // The floors must come from the roof downwards: each one starts from the states the floor
    // before it left behind.
    for (const PlacedFloor& f : plan.floors) {
        if (f.position < 0 || !f.floor) continue;  // the ceiling
        const FloorDesign& d = *f.floor;
        const float headY = f.y + kHeroHeight;
        const float caught = PlatformReaches(platform, headY, r.platformSpeed);
        std::map<int, State> next;
        auto consider = [&](int exit, float t, float margin) {
            // The platforms' arrival on a floor is fixed, so testing the moment he leaves covers
            // his whole stay. With caught at 12, leaving at 9.5 and an earlier margin of 3, the
            // margin becomes 2.5.
            const float lead = caught - t;
            if (lead <= 0) return;  // caught on this floor
            State& s = next[exit];
            if (t < s.time) s = {t, std::min(margin, lead)};
        };
        // The roof has no floor above it, so there is no fall to add, and the infinite margin lets
        // the first lead set the value.
        if (f.position == 0) {
            // From the loot to the way down.
            Reach reach = ReachFrom(d, {{d.lootCol, kFloorRows - 2}}, false);
            for (int e : reach.exits)
                consider(e, static_cast<float>(std::abs(d.lootCol - e)) / v + cost(d, d.lootCol, e), kInf);
        } else {
            for (const auto& [a, st] : states) {
                if (st.time == kInf) continue;
                auto key = std::make_pair(&d, a);
                auto it = reachCache.find(key);
                // He enters at the top row of the column he left the floor above by.
                if (it == reachCache.end()) it = reachCache.emplace(key, ReachFrom(d, {{a, 0}}, true)).first;
                const float arrive = st.time + fallSeconds;
                if (d.hasFinish) {
                    bool there = false;
                    for (auto& [c, row] : it->second.standing)
                        if (c == d.finishCol) there = true;
                    // The finish counts only if he can stand in its column; otherwise this entry
                    // column leads nowhere.
                    if (!there) continue;
                    // Columns divided by speed give seconds because one column counts as one unit.
                    const float t = arrive + static_cast<float>(std::abs(a - d.finishCol)) / v + cost(d, a, d.finishCol);
                    const float lead = caught - t;
                    if (lead > 0 && t < finishTime) {
                        finishTime = t;
                        finishMargin = std::min(st.margin, lead);
                    }
                    continue;
                }
                for (int e : it->second.exits)
                    consider(e, arrive + static_cast<float>(std::abs(a - e)) / v + cost(d, a, e), st.margin);
            }
            // Floors below the finish cannot change the outcome.
            if (d.hasFinish) break;
        }
        states = std::move(next);
        // Also reached when no exit was within reach; finishTime then stays infinite and the level
        // counts as lost.
        if (states.empty()) break;  // caught whichever way he goes
    }
    r.winnable = finishTime < kInf;
    // Both this and the margin are infinite for a lost level, so check winnable before using them.
    r.heroSeconds = finishTime;
    r.margin = finishMargin;
    // Taken from the floor count instead of the route, so lost levels have a platform time too.
    // With 5-unit floors, 50 of them put his head at -245 + 1.5 = -243.5.
    const float groundHead = -kFloorHeight * static_cast<float>(setup.totalFloors - 1) + kHeroHeight;
    r.platformSeconds = PlatformReaches(platform, groundHead, r.platformSpeed);
    return r;
}

// Appends to problems without clearing it, so the caller can gather several checks in one list.
std::string RaceTable(std::vector<std::string>& problems) {
    RaceCheck race;
    std::string out =
        "race after the loot (no items; seconds: hero's fastest way down / platforms to the ground / least lead)\n"
        "level floors |        Easy        |       Normal       |        Hard\n";
    const char* names[] = {"Easy", "Normal", "Hard"};
    int firstLost[3] = {0, 0, 0};
    for (int level = 1; level <= 100; ++level) {
        // A row takes about 80 characters. n is the write offset and must stay below the buffer
        // size, or the remaining size passed to snprintf wraps around.
        char line[200];
        int n = std::snprintf(line, sizeof line, "%5d %6d", level, LevelSetup::For(level, 2, false).totalFloors);
        for (int k = 0; k < 3; ++k) {
            RaceResult r = race.Run(level, static_cast<float>(k + 1));
            if (r.winnable)
                n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " | %5.1f %5.1f %+6.1f", r.heroSeconds,
                                   r.platformSeconds, r.margin);
            else
                n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " | caught %5.1f  items", r.platformSeconds);
            // 0 means not lost yet, which works because levels start at 1.
            if (!r.winnable && !firstLost[k]) firstLost[k] = level;
            // Hard carries no promise, so a loss there shows in the table but is not a problem.
            const bool promised = (k == 0 && level <= RaceCheck::kEasyPromisedUpTo) ||
                                  (k == 1 && level <= RaceCheck::kNormalPromisedUpTo);
            if (!r.winnable && promised)
                problems.push_back("level " + std::to_string(level) + " " + names[k] +
                                   ": the platforms catch the hero on his fastest way down without items");
        }
        out += line;
        out += "\n";
    }
    // Where items become necessary: the first level the fastest way loses.
    for (int k = 0; k < 3; ++k) {
        out += std::string(names[k]) + ": ";
        out += firstLost[k] ? "items needed from level " + std::to_string(firstLost[k]) : std::string("winnable without items at every level");
        out += k < 2 ? "; " : "\n";
    }
    return out;
}

}  // namespace level
