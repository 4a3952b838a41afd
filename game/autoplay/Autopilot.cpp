#include "autoplay/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "enemies/FlyingPlatform.h"
#include "enemies/Laser.h"
#include "enemies/NightPatroller.h"
#include "enemies/Patroller.h"
#include "enemies/PoisonPatroller.h"
#include "enemies/StaticEnemy.h"
#include "enemies/SteamSpout.h"
#include "enemies/TeslaCoil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Navigation.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "level/LevelInfo.h"
#include "player/PlayerController.h"
#include "progress/SettingsInfo.h"
#include "ui/PauseMenu.h"

namespace {

constexpr float kRun = 10;          // the hero's run, units a second
constexpr float kHalfWidth = 0.35f;  // half his box
constexpr float kFallSeconds = 0.45f;
// A newcomer sees and acts a quarter of a second late.
constexpr int kNewcomerDelay = 15;
// The slots' keys: invisibility, adrenaline, time machine, EMP.
constexpr HeroKey kSlotKey[4] = {HeroKey::Slot1, HeroKey::Slot2, HeroKey::Slot3, HeroKey::Slot4};

// Floor position of the room (or the slab's hole under it) the feet are in:
// floor p's slab top is at y = -5p, its room reaches 4 units up.
int FloorAt(float feetY, int numFloors) {
    int p = static_cast<int>(std::floor((4.0f - feetY) / level::kFloorHeight));
    return std::clamp(p, 0, std::max(0, numFloors - 1));
}

// Seconds an actor costs a hero who plays well and passes it.
float PassCost(const level::FloorActor& a) {
    const std::string& c = a.className;
    if (c == "Patroller") return 0.15f;
    if (c == "PoisonPatroller") return 0.4f;
    if (c == "NightPatroller") return a.gameEntity == 16 ? 1.2f : 0.6f;  // a bat flies too high to jump
    if (c == "StaticEnemy") return 0.12f;
    if (c == "TeslaCoil") return 0.2f;
    if (c == "SteamSpout") return 0.1f;
    if (c == "Laser") return 1.0f;
    return 0.3f;
}

// Whether the segment from a in direction (cos, sin) of length len meets the box.
bool SegmentHitsBox(engine::Vec2 a, float angleDeg, float len, float x0, float y0, float x1, float y1) {
    const float r = angleDeg * 3.14159265f / 180.0f;
    const float dx = std::cos(r) * len, dy = std::sin(r) * len;
    float t0 = 0, t1 = 1;
    auto clip = [&](float p, float q) {
        if (std::fabs(p) < 1e-7f) return q >= 0;
        const float t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    return clip(-dx, a.x - x0) && clip(dx, x1 - a.x) && clip(-dy, a.y - y0) && clip(dy, y1 - a.y) && t0 <= t1;
}

}  // namespace

bool ParseAutopilotSkill(const std::string& name, AutopilotSkill& out) {
    if (name == "best") out = AutopilotSkill::Best;
    else if (name == "newcomer") out = AutopilotSkill::Newcomer;
    else return false;
    return true;
}

const char* AutopilotSkillName(AutopilotSkill s) { return s == AutopilotSkill::Best ? "best" : "newcomer"; }

AutoplayResult& LastAutoplayResult() {
    static AutoplayResult r;
    return r;
}

float AutopilotInputSource::Hole::x() const {
    return (level::CellX(from) + level::CellX(to)) / 2;
}

AutopilotInputSource::AutopilotInputSource(AutopilotSkill skill) : skill_(skill) {
    MsgBus::MessageBus::Instance().Subscribe<MSG_GameOver>(this, &AutopilotInputSource::HandleGameOver);
    subscribed_ = true;
}

AutopilotInputSource::~AutopilotInputSource() {
    if (subscribed_) MsgBus::MessageBus::Instance().Unsubscribe<MSG_GameOver>(this, &AutopilotInputSource::HandleGameOver);
    LastAutoplayResult().running = false;
}

void AutopilotInputSource::HandleGameOver(const MSG_GameOver&) {
    AutoplayResult& r = LastAutoplayResult();
    if (gameOver_) return;
    gameOver_ = true;
    r.caught = true;
    r.caughtPosition = position_;
}

const level::FloorDesign* AutopilotInputSource::Design(int position) const {
    size_t i = static_cast<size_t>(position) + 1;  // the ceiling comes first
    return i < plan_.floors.size() ? plan_.floors[i].floor : nullptr;
}

bool AutopilotInputSource::Prepare() {
    GameData& gd = GameManager::EnsureGameData();
    if (!gd.settingsInfo || !gd.levelInfo) return false;
    const bool tutorial = gd.settingsInfo->showTutorial;
    setup_ = level::LevelSetup::For(gd.levelNumber, gd.settingsInfo->difficultyLevel, tutorial);
    plan_ = level::PlanBuilding(setup_, 100L * setup_.totalFloors);
    numFloors_ = setup_.totalFloors;
    if (!plan_.ok || static_cast<int>(plan_.floors.size()) != numFloors_ + 1) {
        engine::Log::Error("autoplay: the building's plan does not match the level (" + plan_.error + ")");
        return false;
    }
    holes_.assign(static_cast<size_t>(numFloors_), {});
    for (int p = 0; p < numFloors_; ++p) {
        const level::FloorDesign* d = Design(p);
        if (!d || d->hasFinish) continue;
        // A block standing over part of a hole leaves only the rest to drop through.
        for (int c : d->Holes()) {
            if (d->Solid(c, level::kFloorRows - 2)) continue;
            auto& hs = holes_[static_cast<size_t>(p)];
            if (!hs.empty() && hs.back().to == c - 1) hs.back().to = c;
            else hs.push_back({c, c});
        }
    }
    // From the bottom up: the quickest way to the finish from each hole.
    costLeft_.assign(static_cast<size_t>(numFloors_), {});
    for (int p = numFloors_ - 2; p >= 0; --p) {
        const int q = p + 1;
        const level::FloorDesign* below = Design(q);
        for (const Hole& h : holes_[static_cast<size_t>(p)]) {
            float best = std::numeric_limits<float>::infinity();
            if (below && below->hasFinish) {
                best = WalkCost(q, h.x(), level::CellX(below->finishCol));
            } else {
                const auto& next = holes_[static_cast<size_t>(q)];
                for (size_t k = 0; k < next.size(); ++k)
                    best = std::min(best, WalkCost(q, h.x(), next[k].x()) + kFallSeconds + costLeft_[static_cast<size_t>(q)][k]);
            }
            costLeft_[static_cast<size_t>(p)].push_back(best);
        }
    }
    actors_.assign(static_cast<size_t>(numFloors_), {});
    actorsRead_.assign(static_cast<size_t>(numFloors_), false);
    for (FlyingPlatform* fp : engine::Runtime::Get().FindObjectsOfType<FlyingPlatform>()) platforms_.emplace_back(fp);

    AutoplayResult& r = LastAutoplayResult();
    r = AutoplayResult{};
    r.running = true;
    r.level = gd.levelNumber;
    r.skill = skill_;
    r.totalFloors = numFloors_;
    const float d = gd.settingsInfo->difficultyLevel;
    r.difficulty = tutorial ? "Tutorial" : d <= 1 ? "Easy" : d <= 2 ? "Normal" : "Hard";
    for (auto& fp : platforms_)
        if (FlyingPlatform* p = fp.get()) r.platformSpeed = p->descendSpeed;
    for (int k = 4; k <= 7; ++k) r.itemsCarried += std::max(0, gd.settingsInfo->inventory[static_cast<size_t>(k)].activeCount);
    return true;
}

float AutopilotInputSource::WalkCost(int position, float fromX, float toX) const {
    const level::FloorDesign* d = Design(position);
    float cost = std::fabs(toX - fromX) / kRun;
    if (!d) return cost;
    const int lo = static_cast<int>(std::floor(std::min(fromX, toX) + 10)),
              hi = static_cast<int>(std::floor(std::max(fromX, toX) + 10));
    for (int c = lo; c <= hi; ++c)
        if (d->Solid(c, level::kFloorRows - 2)) cost += 0.03f;  // a block to jump
    for (const level::FloorActor& a : d->actors) {
        if (!level::Appears(setup_.levelNumber, setup_.lit, a.minLevel, a.maxLevel, a.attributes)) continue;
        const int reach = a.guard ? 0 : (a.className == "Laser" ? 3 : 1);
        const int aLo = std::min(a.routeFrom, a.col) - reach, aHi = std::max(a.routeTo, a.col) + reach;
        if (!a.guard && a.className != "Laser" && a.className != "SteamSpout" && a.className != "TeslaCoil" &&
            a.className != "StaticEnemy")
            continue;
        if (aHi >= lo && aLo <= hi) cost += PassCost(a);
    }
    return cost;
}

int AutopilotInputSource::ChooseHole(int position, float x) const {
    if (position < 0 || position >= numFloors_) return -1;
    const auto& hs = holes_[static_cast<size_t>(position)];
    int best = -1;
    float bestCost = std::numeric_limits<float>::infinity();
    for (size_t k = 0; k < hs.size(); ++k) {
        float c = skill_ == AutopilotSkill::Newcomer
                      ? std::fabs(hs[k].x() - x)
                      : WalkCost(position, x, hs[k].x()) + costLeft_[static_cast<size_t>(position)][k];
        if (c < bestCost) {
            bestCost = c;
            best = static_cast<int>(k);
        }
    }
    return best;
}

const std::vector<AutopilotInputSource::Actor>& AutopilotInputSource::ActorsOn(int position) {
    static const std::vector<Actor> none;
    if (position < 0 || position >= numFloors_) return none;
    auto& list = actors_[static_cast<size_t>(position)];
    if (actorsRead_[static_cast<size_t>(position)]) return list;
    actorsRead_[static_cast<size_t>(position)] = true;
    engine::GameObject* level = engine::GameObject::Find("Level");
    engine::Transform* floors = level ? level->transform()->Find("Floors") : nullptr;
    engine::Transform* floor = nullptr;
    if (floors && position < floors->childCount()) floor = floors->GetChild(position);
    else if (level && position == numFloors_ - 1)
        if (engine::Transform* g = level->transform()->Find("GroundFloor")) floor = g;
    if (!floor) return list;
    for (abaseEntity* e : floor->gameObject()->GetComponentsInChildren<abaseEntity>(true)) {
        Actor a;
        a.c = engine::Ref<engine::Component>(e);
        if (auto* n = dynamic_cast<NightPatroller*>(e)) a.kind = n->gameEntity == GameEntities::Bat ? Actor::Flier : Actor::Fright;
        else if (dynamic_cast<PoisonPatroller*>(e)) a.kind = Actor::Poison;
        else if (dynamic_cast<Patroller*>(e)) a.kind = Actor::Guard;
        else if (dynamic_cast<TeslaCoil*>(e)) a.kind = Actor::Coil;
        else if (dynamic_cast<StaticEnemy*>(e)) a.kind = Actor::Dog;
        else if (dynamic_cast<SteamSpout*>(e)) a.kind = Actor::Steam;
        else if (dynamic_cast<Laser*>(e)) a.kind = Actor::Laser;
        else continue;
        list.push_back(a);
    }
    return list;
}

float AutopilotInputSource::PlatformBottom() {
    float bottom = std::numeric_limits<float>::infinity();
    for (auto& ref : platforms_) {
        FlyingPlatform* fp = ref.get();
        if (!fp || !fp->gameObject()->activeInHierarchy()) continue;
        float b = fp->transform()->position().y - 0.75f;
        if (auto* box = fp->gameObject()->GetComponent<engine::Collider2D>()) b = box->bounds().y;
        bottom = std::min(bottom, b);
    }
    return bottom;
}

void AutopilotInputSource::BeginFrame() {
    before_ = now_;
    InputBits out = 0;
    if (!failed_) Decide(out);
    now_ = out;
    ++frame_;
}

void AutopilotInputSource::Decide(InputBits& out) {
    GameData& gd = GameManager::EnsureGameData();
    LevelInfo& info = *gd.levelInfo;
    // Windows that hold the game (the help window, hints) are closed first,
    // and a pause is resumed: a tap of Escape, every other frame.
    if (engine::UINavigation::TopPanel() || PauseMenu::isGamePaused) {
        if (!escapeSent_) out |= PressBit(HeroKey::Escape);
        escapeSent_ = !escapeSent_;
        return;
    }
    escapeSent_ = false;
    if (!prepared_) {
        prepared_ = true;
        if (!Prepare()) {
            failed_ = true;
            return;
        }
    }
    PlayerController* pc = info.playerController.get();
    if (!pc || !pc->characterController) return;
    AutoplayResult& r = LastAutoplayResult();
    r.frames = frame_;
    if (!r.lootTaken)
        for (auto& ref : platforms_)
            if (FlyingPlatform* fp = ref.get(); fp && fp->descending) r.lootTaken = true;
    if (gameOver_) return;
    if (pc->movementData.movementState == MovementState::DEAD) r.dead = true;
    const engine::Vec2 pos = pc->transform()->position();
    const int p = FloorAt(pos.y, numFloors_);
    r.lowestPosition = std::max(r.lowestPosition, p);
    if (r.lootTaken) {
        r.secondsAfterLoot += engine::Time::unscaledDeltaTime;
        // The lead counts once the platforms move (they wait at the roof first).
        bool moving = false;
        for (auto& ref : platforms_)
            if (FlyingPlatform* fp = ref.get(); fp && fp->descending && fp->startDelay <= 0) moving = true;
        if (moving) r.leastLead = std::min(r.leastLead, PlatformBottom() - pc->boxTop());
        int left = 0;
        for (int k = 4; k <= 7; ++k) left += std::max(0, gd.settingsInfo->inventory[static_cast<size_t>(k)].activeCount);
        r.itemsUsed = std::max(0, r.itemsCarried - left);
    }

    if (p != position_) {
        position_ = p;
        hole_ = -1;
        landedFrame_ = -1;
        stuckFrames_ = 0;
        jumpAt_ = -1;
    }
    const level::FloorDesign* d = Design(p);
    if (!d) return;
    const bool top = p == 0, ground = d->hasFinish;
    if (!ground && hole_ < 0 && (!top || r.lootTaken)) hole_ = ChooseHole(p, pos.x);

    float target = pos.x;
    if (top && !r.lootTaken && d->hasLoot) target = level::CellX(d->lootCol);
    else if (ground) target = level::CellX(d->finishCol);
    else if (hole_ >= 0) {
        const Hole& h = holes_[static_cast<size_t>(p)][static_cast<size_t>(hole_)];
        target = h.x();
        // A good player drops at the hole's side toward where he goes next.
        if (skill_ == AutopilotSkill::Best) {
            const float room = (static_cast<float>(h.to - h.from + 1) - 2 * kHalfWidth) / 2 - 0.2f;
            if (room > 0) target += std::clamp(NextTarget(p + 1, h.x()) - h.x(), -room, room);
        }
    }

    const float localY = pos.y + level::kFloorHeight * static_cast<float>(p);
    // Through the slab's hole: a newcomer straight down; a good player already
    // leans toward the next floor's way on (the hole's side only stops him).
    if (localY < -0.05f) {
        if (skill_ == AutopilotSkill::Best && p + 1 < numFloors_) {
            const float next = NextTarget(p + 1, pos.x);
            if (std::fabs(next - pos.x) > 0.5f) out |= KeyBit(next > pos.x ? HeroKey::Right : HeroKey::Left);
        }
        return;
    }
    const bool grounded = pc->characterController->isGrounded();
    if (grounded && landedFrame_ < 0) landedFrame_ = frame_;
    // A newcomer takes in a floor only once he stands on it, a moment late.
    if (skill_ == AutopilotSkill::Newcomer && !top && (landedFrame_ < 0 || frame_ - landedFrame_ < kNewcomerDelay)) return;

    if (skill_ == AutopilotSkill::Best) UseItems(out, *pc);
    Steer(out, *pc, p, target);
    lastX_ = pos.x;
    // A developer's view of each decision, on standard error.
    if (std::getenv("NABBER_AUTOPLAY_TRACE"))
        std::fprintf(stderr, "trace %d p=%d x=%.2f y=%.2f ly=%.2f g=%d st=%d t=%.2f keys=%x v=%.2f\n", frame_, p, pos.x, pos.y,
                     localY, grounded, static_cast<int>(pc->movementData.movementState), target, out,
                     pc->movementData.velocity.x);
}

void AutopilotInputSource::Steer(InputBits& out, PlayerController& pc, int position, float target) {
    const engine::Vec2 pos = pc.transform()->position();
    const float dx = target - pos.x, v = pc.movementData.velocity.x;
    const int dir = dx > 0 ? 1 : -1;
    const bool grounded = pc.characterController->isGrounded();
    auto hold = [&](int toward) { out |= KeyBit(toward > 0 ? HeroKey::Right : HeroKey::Left); };
    if (grounded) {
        // On a one-way platform over the way on: hold down to drop through it
        // (walking off its end is often as quick and needs no jumps).
        const level::FloorDesign* d = Design(position);
        const float localY = pos.y + level::kFloorHeight * static_cast<float>(position);
        if (d && localY > 0.5f) {
            const int support = level::kFloorRows - 1 - static_cast<int>(std::floor(localY + 0.01f));
            const int col = static_cast<int>(std::floor(pos.x + 10));
            if ((d->OneWay(col, support) || d->OneWay(col - 1, support) || d->OneWay(col + 1, support)) &&
                (std::fabs(dx) < 0.8f || stuckFrames_ > 2))
                out |= KeyBit(HeroKey::Down);
        }
        if (std::fabs(dx) <= StopWithin(position)) {
            stuckFrames_ = 0;
            return;
        }
        if (skill_ == AutopilotSkill::Best) {
            const int advice = LaserAdvice(pc, position, dir, target);
            if (advice == 1) return;  // wait for the beam to turn away
            if (advice == 2) {
                hold(dir);
                out |= PressBit(HeroKey::Space);
                return;
            }
            // Past a beam: blocks still want their jumps, guards not.
            if (advice == 3) {
                hold(dir);
                if (WantJump(pc, position, dir, target, false)) out |= PressBit(HeroKey::Space);
                return;
            }
        }
        hold(dir);
        if (jumpAt_ >= 0 && frame_ >= jumpAt_) {
            out |= PressBit(HeroKey::Space);
            jumpAt_ = -1;
        } else if (jumpAt_ < 0 && WantJump(pc, position, dir, target)) {
            // The newcomer's hands follow a quarter of a second after he sees it.
            if (skill_ == AutopilotSkill::Newcomer) jumpAt_ = frame_ + kNewcomerDelay;
            else out |= PressBit(HeroKey::Space);
        }
        return;
    }
    // In the air: over a block keep going; near the target brake, else steer to it.
    const level::FloorDesign* d = Design(position);
    const float localY = pos.y + level::kFloorHeight * static_cast<float>(position);
    if (d && localY < 1.3f && std::fabs(v) > 1) {
        const int vdir = v > 0 ? 1 : -1;
        for (float ahead : {-kHalfWidth, 0.0f, kHalfWidth, kHalfWidth + 0.6f}) {
            const int c = static_cast<int>(std::floor(pos.x + static_cast<float>(vdir) * ahead + 10));
            if (d->Solid(c, level::kFloorRows - 2)) {
                hold(vdir);
                return;
            }
        }
    }
    if (v * dx > 0 && std::fabs(v) / 5 > std::fabs(dx) + 0.15f) hold(-dir);
    else if (std::fabs(dx) > StopWithin(position)) hold(dir);
}

// How close to the target he stops: inside the hole with his whole box
// (best aims 0.2 inside its side).
float AutopilotInputSource::StopWithin(int position) const {
    if (position < 0 || position >= numFloors_ || hole_ < 0) return 0.3f;
    const auto& hs = holes_[static_cast<size_t>(position)];
    if (static_cast<size_t>(hole_) >= hs.size()) return 0.3f;
    const float width = static_cast<float>(hs[static_cast<size_t>(hole_)].to - hs[static_cast<size_t>(hole_)].from + 1);
    const float room = (width - 2 * kHalfWidth) / 2;
    if (skill_ == AutopilotSkill::Best && room > 0.2f) return 0.15f;
    return std::clamp(room - 0.04f, 0.05f, 0.3f);
}

// Where the way on goes on floor position q for a hero arriving at x.
float AutopilotInputSource::NextTarget(int q, float x) const {
    const level::FloorDesign* d = Design(q);
    if (!d) return x;
    if (d->hasFinish) return level::CellX(d->finishCol);
    const int k = ChooseHole(q, x);
    return k < 0 ? x : holes_[static_cast<size_t>(q)][static_cast<size_t>(k)].x();
}

bool AutopilotInputSource::WantJump(PlayerController& pc, int position, int dir, float target, bool guards) {
    const engine::Vec2 pos = pc.transform()->position();
    const level::FloorDesign* d = Design(position);
    // Stopped by something while running: jump it.
    if (std::fabs(pos.x - lastX_) < 0.002f) ++stuckFrames_;
    else stuckFrames_ = 0;
    if (stuckFrames_ >= 4) {
        stuckFrames_ = 0;
        return true;
    }
    if (skill_ == AutopilotSkill::Newcomer) return false;  // he finds blocks and guards by running into them
    const float localY = pos.y + level::kFloorHeight * static_cast<float>(position);
    const int row = std::clamp(level::kFloorRows - 2 - static_cast<int>(std::floor(localY + 0.01f)), 0, level::kFloorRows - 2);
    const float front = pos.x + static_cast<float>(dir) * kHalfWidth;
    if (d) {
        for (float ahead = 0.05f; ahead <= 1.0f; ahead += 0.25f) {
            const float probe = front + static_cast<float>(dir) * ahead;
            if (static_cast<float>(dir) * (probe - target) > 0) break;
            const int c = static_cast<int>(std::floor(probe + 10));
            if (d->Solid(c, row)) return true;
        }
    }
    if (!guards) return false;
    const int plan = GuardJump(pc, position, dir, target);
    if (plan >= 0) return plan == 1;
    // No take-off clears them all: jump the nearest one by eye.
    const float toTarget = std::fabs(target - pos.x);
    for (const Actor& a : ActorsOn(position)) {
        auto* e = dynamic_cast<abaseEntity*>(a.c.get());
        if (!e || !e->gameObject()->activeInHierarchy()) continue;
        if (a.kind == Actor::Steam || a.kind == Actor::Laser || a.kind == Actor::Flier) continue;
        if ((a.kind == Actor::Poison || a.kind == Actor::Fright) && (!e->active || dynamic_cast<aEnemy*>(e)->activated))
            continue;
        const engine::Vec2 g = e->transform()->position();
        if (std::fabs(g.y - (pos.y + 0.75f)) > 1.2f) continue;
        const float dist = (g.x - pos.x) * static_cast<float>(dir);
        if (dist < 0.3f) continue;
        if (toTarget < dist + 2.0f) continue;  // the jump would carry him past the hole
        // Guards walk: about their speed toward or away from him.
        const float closing = kRun + (a.kind == Actor::Guard || a.kind == Actor::Poison || a.kind == Actor::Fright ? 1.5f : 0);
        if (dist <= closing * 0.28f + 0.2f && dist >= closing * 0.12f) return true;
    }
    return false;
}

void AutopilotInputSource::UseItems(InputBits& out, PlayerController& pc) {
    AutoplayResult& r = LastAutoplayResult();
    if (!r.lootTaken) return;
    GameData& gd = GameManager::EnsureGameData();
    LevelInfo& info = *gd.levelInfo;
    const float lead = PlatformBottom() - pc.boxTop();
    const float speed = std::max(r.platformSpeed, 1.0f);
    if (lead > std::max(2.5f, speed * 0.8f)) return;
    if (frame_ - lastItemFrame_ < 190) return;  // the slot cools down for 3 s
    EffectManager* effects = info.effectManager.get();
    if (effects && (effects->FindEffect(EffectType::EMP) || effects->FindEffect(EffectType::Clock))) return;
    // The EMP holds the platforms; the time machine slows them.
    for (int kind : {7, 6}) {
        if (gd.settingsInfo->inventory[static_cast<size_t>(kind)].activeCount <= 0) continue;
        out |= PressBit(kSlotKey[kind - 4]);
        lastItemFrame_ = frame_;
        return;
    }
}

// The hero's next frames played ahead with his own motion (run, jump, fall
// through the floor's map) and this autopilot's steering: he waits wait
// frames, jumps at jumpFrame (-1: never). Frames until done says he is
// clear, or -1 when hit strikes his box first (or he is not clear in 4 s).
int AutopilotInputSource::PlayAhead(PlayerController& pc, int position, float target, int wait, int jumpFrame,
                                    const Hit& hit, const std::function<bool(float x, bool grounded)>& done) const {
    const engine::Vec2 pos = pc.transform()->position();
    const level::FloorDesign* d = Design(position);
    const float slabY = -level::kFloorHeight * static_cast<float>(position);
    const float stop = StopWithin(position);
    const MovementData& md = pc.movementData;
    const float launch = std::sqrt(md.jumpHeight * -2 * md.gravity);
    constexpr float dt = 1.0f / 60;
    // The surface under his box at or below local height h; -10 over a hole.
    auto surface = [&](float x, float h) {
        float best = -10;
        for (float edge : {x - kHalfWidth + 0.02f, x + kHalfWidth - 0.02f}) {
            const int c = static_cast<int>(std::floor(edge + 10));
            for (int row = std::max(0, level::kFloorRows - 1 - static_cast<int>(std::floor(h + 0.01f))); row < level::kFloorRows; ++row)
                if (d && (d->Solid(c, row) || d->OneWay(c, row))) {
                    best = std::max(best, static_cast<float>(level::kFloorRows - 1 - row));
                    break;
                }
        }
        return best;
    };
    float x = pos.x, y = pos.y - slabY, vx = md.velocity.x, vy = 0;
    bool grounded = true;
    for (int f = 0; f < 240; ++f) {
        if (hit && hit(f, x - kHalfWidth, slabY + y, x + kHalfWidth, slabY + y + 1.5f)) return -1;
        if (y < -1.6f) return f;  // through the slab
        if (f >= wait && done(x, grounded)) return f;
        const float dx = target - x;
        float want = 0;
        if (f >= wait) {
            if (grounded) want = std::fabs(dx) <= stop ? 0.0f : (dx > 0 ? 1.0f : -1.0f);
            else if (vx * dx > 0 && std::fabs(vx) / 5 > std::fabs(dx) + 0.15f) want = dx > 0 ? -1.0f : 1.0f;
            else if (std::fabs(dx) > stop) want = dx > 0 ? 1.0f : -1.0f;
            if (grounded && f == jumpFrame) {
                vy = launch;
                grounded = false;
            }
        }
        const float damping = grounded ? md.groundDamping : md.inAirDamping;
        vx += (want * kRun - vx) * std::clamp(damping * dt, 0.0f, 1.0f);
        const float under = surface(x, y);
        x += vx * dt;
        if (grounded && surface(x, y) < y - 0.01f) grounded = false;  // off an end, or over the hole
        if (!grounded) {
            vy += md.gravity * dt;
            y += vy * dt;
            const float land = std::max(under, surface(x, y + 0.05f));
            if (vy <= 0 && y <= land && land > -5) {
                y = land;
                vy = 0;
                grounded = true;
            }
        }
    }
    return -1;
}

// Guards that poison, frighten or slow him: a jump timed so that his box
// passes over theirs as they walk (at the speed they were seen to walk).
// 1 jump now, 0 run on (none in his way, or a later take-off), -1 no
// take-off clears them.
int AutopilotInputSource::GuardJump(PlayerController& pc, int position, int dir, float target) {
    const engine::Vec2 pos = pc.transform()->position();
    struct Box {
        engine::Rect r;
        float vx;
    };
    std::vector<Box> boxes;
    ActorsOn(position);  // read once
    for (Actor& a : actors_[static_cast<size_t>(position)]) {
        auto* e = dynamic_cast<abaseEntity*>(a.c.get());
        if (!e || !e->gameObject()->activeInHierarchy()) continue;
        if (a.kind == Actor::Steam || a.kind == Actor::Laser || a.kind == Actor::Flier) continue;
        if ((a.kind == Actor::Poison || a.kind == Actor::Fright) && (!e->active || dynamic_cast<aEnemy*>(e)->activated))
            continue;
        auto* box = e->gameObject()->GetComponent<engine::Collider2D>();
        if (!box) continue;
        const engine::Rect r = box->bounds();
        const float cx = r.x + r.w / 2;
        const float vx = a.seenFrame == frame_ - 1 ? (cx - a.lastX) * 60 : 0;
        a.lastX = cx;
        a.seenFrame = frame_;
        const float ahead = (cx - pos.x) * static_cast<float>(dir);
        // In the dark he sees as far as his torch (6 units ahead).
        if (ahead < -0.5f || ahead > (setup_.lit ? 7.0f : 6.0f) || std::fabs(r.y - pos.y) > 2.0f) continue;
        boxes.push_back({r, vx});
    }
    if (boxes.empty()) return 0;
    auto meets = [&](int f, float x0, float y0, float x1, float y1) {
        for (const Box& b : boxes) {
            const float shift = b.vx * static_cast<float>(f) / 60;
            if (x1 > b.r.x + shift && x0 < b.r.x + b.r.w + shift && y1 > b.r.y && y0 < b.r.y + b.r.h) return true;
        }
        return false;
    };
    auto past = [&](float x, bool grounded) {
        if (!grounded) return false;
        for (const Box& b : boxes)
            if ((x - (b.r.x + b.r.w / 2)) * static_cast<float>(dir) < b.r.w / 2 + kHalfWidth + 0.2f) return false;
        return true;
    };
    if (PlayAhead(pc, position, target, 0, -1, meets, past) >= 0) return 0;  // they are not in his way
    // The latest take-off that clears them keeps him on the ground longest;
    // jump now only when waiting would be too late.
    bool now = false, later = false;
    for (int jump = 0; jump <= 24 && !later; jump += 2) {
        if (PlayAhead(pc, position, target, 0, jump, meets, past) < 0) continue;
        (jump == 0 ? now : later) = true;
    }
    if (later) return 0;
    return now ? 1 : -1;
}

// A turning laser stuns whoever its beam touches, once; the beam reaches
// through the slabs into the rooms above and below. Its pivot is at body
// height, so running past is always struck; a jump over the pivot while the
// beam points away is not. Plays the next seconds ahead with the hero's own
// motion and this steering, for a wait and a take-off, against the beams'
// turning: 1 wait, 2 jump now, 3 run on without other jumps, 0 nothing to
// gain or nothing near.
int AutopilotInputSource::LaserAdvice(PlayerController& pc, int position, int dir, float target) {
    const engine::Vec2 pos = pc.transform()->position();
    const float scale = engine::Time::timeScale == 0 ? 1.0f : engine::Time::timeScale;
    EffectManager* effects = GameManager::EnsureGameData().levelInfo->effectManager.get();
    if (effects && effects->FindEffect(EffectType::EMP)) return 0;  // off while the EMP lasts
    struct Beam {
        engine::Vec2 pivot;
        float theta0, omega;
        std::vector<float> reach;  // per whole degree, where the beam ends at something solid; empty: never
    };
    constexpr float kLen = 2.5f;
    static const unsigned solid = engine::Layers::GetMask({"Ground", "OneWayPlatform"});
    std::vector<Beam> beams;
    bool ahead = false;
    for (int q = position - 1; q <= position + 1; ++q)
        for (const Actor& a : ActorsOn(q)) {
            if (a.kind != Actor::Laser) continue;
            auto* laser = dynamic_cast<Laser*>(a.c.get());
            if (!laser || !laser->active || !laser->gameObject()->activeInHierarchy()) continue;
            const engine::Vec2 pivot = laser->transform()->position();
            if (std::fabs(pivot.x - pos.x) > 6.5f || std::fabs(pivot.y - (pos.y + 0.75f)) > 4.5f) continue;
            Beam beam{pivot, laser->transform()->rotation(), laser->rotationSpeed * scale, {}};
            // A beam cut short where it meets a slab (its box shorter than its
            // reach while a slab stands in its way) is cut at every angle.
            const float r0 = beam.theta0 * 3.14159265f / 180.0f;
            const auto hitNow = engine::Physics2D::Raycast(pivot, {std::cos(r0), std::sin(r0)}, kLen, solid);
            auto* box = laser->gameObject()->GetComponent<engine::BoxCollider2D>();
            if (hitNow && box && box->size().x * std::fabs(laser->transform()->lossyScale().x) < kLen - 0.05f) {
                beam.reach.resize(360);
                for (int deg = 0; deg < 360; ++deg) {
                    const float r = static_cast<float>(deg) * 3.14159265f / 180.0f;
                    const auto hit = engine::Physics2D::Raycast(pivot, {std::cos(r), std::sin(r)}, kLen, solid);
                    beam.reach[static_cast<size_t>(deg)] = hit ? hit.distance : kLen;
                }
            }
            beams.push_back(std::move(beam));
            if ((pivot.x - pos.x) * static_cast<float>(dir) > -3.0f) ahead = true;
        }
    if (beams.empty() || !ahead) return 0;
    constexpr float dt = 1.0f / 60;
    constexpr float kPad = 0.1f;
    auto struck = [&](int f, float x0, float y0, float x1, float y1) {
        for (const Beam& b : beams) {
            const float theta = b.theta0 + b.omega * dt * static_cast<float>(f);
            float len = kLen;
            if (!b.reach.empty()) {
                const int deg = ((static_cast<int>(std::lround(theta)) % 360) + 360) % 360;
                len = b.reach[static_cast<size_t>(deg)];
            }
            if (SegmentHitsBox(b.pivot, theta, len, x0 - kPad, y0 - kPad, x1 + kPad, y1 + kPad)) return true;
        }
        return false;
    };
    auto clearOf = [&](float x, bool grounded) {
        bool clear = grounded;
        for (const Beam& b : beams) clear = clear && std::fabs(b.pivot.x - x) > kLen + kHalfWidth + 0.3f;
        return clear;
    };
    auto play = [&](int wait, int jumpFrame, bool beamsOn) {
        return PlayAhead(pc, position, target, wait, jumpFrame, beamsOn ? Hit(struck) : Hit(), clearOf);
    };
    int best = play(0, -1, true), bestWait = 0, bestJump = -1;
    if (best >= 0) return 3;  // the beams miss him as he goes
    // Struck on the way costs the stun, a second, on top of the run.
    const int through = play(0, -1, false);
    if (through < 0) return 0;
    if (frame_ < laserRetryFrame_) return 0;
    for (int wait = 0; wait < 56; wait += 3) {
        for (int jump = wait; jump < wait + 30; jump += 3) {
            const int f = play(wait, jump, true);
            if (f >= 0 && f < through + 54 && (best < 0 || f < best)) {
                best = f;
                bestWait = wait;
                bestJump = jump;
            }
        }
        if (best >= 0 && wait > best) break;
    }
    if (best < 0) {
        laserRetryFrame_ = frame_ + 6;  // no way past: take the stun, look again soon
        return 0;
    }
    if (bestWait > 0) return 1;
    return bestJump == 0 ? 2 : 3;
}
