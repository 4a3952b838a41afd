#pragma once
// The autopilot: plays the hero through his input source, as a player at the
// keyboard would, from the building's plan (the floor maps) and what is on
// screen (the hero, the guards and hazards of his floor, the flying
// platforms, the item slots). It never moves anything itself.
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "level/BuildingPlan.h"
#include "player/InputSource.h"

struct MSG_GameOver;
class PlayerController;
class FlyingPlatform;
namespace engine {
class Component;
}

enum class AutopilotSkill {
    Best,      // plans the whole way down, times its jumps, uses its items
    Newcomer,  // a quarter of a second late, the nearest hole, no items
};
bool ParseAutopilotSkill(const std::string& name, AutopilotSkill& out);
const char* AutopilotSkillName(AutopilotSkill s);

// What the last autopilot run of the process did; kept while it plays.
struct AutoplayResult {
    bool running = false;
    int level = 0;
    std::string difficulty;
    AutopilotSkill skill = AutopilotSkill::Best;
    int totalFloors = 0;
    bool lootTaken = false;
    bool caught = false;
    bool dead = false;               // a deadly fall
    int caughtPosition = -1;         // floor position from the top where he was caught
    int lowestPosition = 0;          // the deepest floor reached
    double secondsAfterLoot = 0;     // real seconds of play since the loot
    float leastLead = std::numeric_limits<float>::infinity();  // platforms' bottom over his head, units
    float platformSpeed = 0;
    int itemsCarried = 0;
    int itemsUsed = 0;               // slots pressed that spent an item
    int frames = 0;
};
AutoplayResult& LastAutoplayResult();

class AutopilotInputSource : public InputSource {
public:
    explicit AutopilotInputSource(AutopilotSkill skill);
    ~AutopilotInputSource() override;

    void BeginFrame() override;
    bool KeyHeld(HeroKey k) const override { return (now_ & KeyBit(k)) != 0; }
    bool KeyPressed(HeroKey k) const override {
        return (now_ & PressBit(k)) || ((now_ & KeyBit(k)) && !(before_ & KeyBit(k)));
    }
    bool KeyReleased(HeroKey k) const override {
        return ((before_ & KeyBit(k)) && !(now_ & KeyBit(k))) || (now_ & PressBit(k));
    }
    bool PadHeld(PadButton) const override { return false; }

    void HandleGameOver(const MSG_GameOver&);

    // The hole the plan takes out of floor position p when the hero lands at x
    // (best: the quickest way to the street from there; newcomer: the nearest).
    int ChooseHole(int position, float x) const;

private:
    struct Hole {
        int from = 0, to = 0;  // columns
        float x() const;
    };
    struct Actor {
        engine::Ref<engine::Component> c;
        enum Kind { Guard, Poison, Fright, Flier, Dog, Coil, Steam, Laser } kind = Guard;
        float lastX = 0;      // where he was seen last, to tell his walk
        int seenFrame = -10;
    };
    using Hit = std::function<bool(int frame, float x0, float y0, float x1, float y1)>;

    bool Prepare();
    void Decide(InputBits& out);
    void Steer(InputBits& out, PlayerController& pc, int position, float targetX);
    float StopWithin(int position) const;
    float NextTarget(int position, float x) const;
    int LaserAdvice(PlayerController& pc, int position, int dir, float target);
    int GuardJump(PlayerController& pc, int position, int dir, float target);
    int PlayAhead(PlayerController& pc, int position, float target, int wait, int jumpFrame, const Hit& hit,
                  const std::function<bool(float x, bool grounded)>& done) const;
    bool WantJump(PlayerController& pc, int position, int dir, float targetX, bool guards = true);
    void UseItems(InputBits& out, PlayerController& pc);
    const std::vector<Actor>& ActorsOn(int position);
    float PlatformBottom();
    float WalkCost(int position, float fromX, float toX) const;
    const level::FloorDesign* Design(int position) const;

    AutopilotSkill skill_;
    bool prepared_ = false, failed_ = false, subscribed_ = false;
    level::LevelSetup setup_;
    level::BuildingPlan plan_;
    int numFloors_ = 0;
    std::vector<std::vector<Hole>> holes_;     // per floor position
    std::vector<std::vector<float>> costLeft_;  // per floor and hole: seconds from leaving it to the finish
    std::vector<std::vector<Actor>> actors_;
    std::vector<bool> actorsRead_;
    std::vector<engine::Ref<FlyingPlatform>> platforms_;

    InputBits now_ = 0, before_ = 0;
    int frame_ = 0;
    int position_ = -1;   // floor whose room the hero is in
    int hole_ = -1;       // the hole chosen there
    int landedFrame_ = -1;
    float lastX_ = 0;
    int stuckFrames_ = 0;
    int jumpAt_ = -1;     // a jump decided, pressed from this frame on
    int lastItemFrame_ = -100000;
    int laserRetryFrame_ = 0;
    bool escapeSent_ = false;
    bool gameOver_ = false;
};

// The source --autoplay SKILL asks for (null without the option); the level
// takes along the items of --autoplay-items N first.
std::shared_ptr<InputSource> MakeAutoplaySource();
