/*
 * Moves a box through lists of floors, walls and ladders with plain interval tests, with no
 * physics engine behind it. A World collects the geometry and creates a game object for each
 * piece. Motor::Move sweeps the hero against those lists, writes his transform and leaves the
 * contact flags and velocity for the getters until the next Move. Motor keeps references to the
 * world and the hero, so both must outlive it. Animator stores requests without playing anything.
 */
#pragma once
// A tiny stand-in world for the hero's body: horizontal floors (solid or
// one-way), vertical walls and ladder boxes. The box is 0.8 x 1.4 with the
// object's origin at its feet.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "player/HeroMotor.h"
#include "player/PlayerController.h"

namespace fake {

// Collision reads these numbers, not the object's transform, so moving obj does not move the
// floor.
struct Floor { float y, x0, x1; bool oneWay; engine::GameObject* obj; };
struct Wall { float x, y0, y1; engine::GameObject* obj; };
struct Ladder { engine::Vec2 min, max; engine::GameObject* obj; };

class World {
public:
    // A negative layer means the layer is picked from oneWay; zero or above is used as given.
    engine::GameObject* AddFloor(float y, float x0 = -100, float x1 = 100, bool oneWay = false, int layer = -1) {
        auto* go = engine::NewObject(oneWay ? "OneWay" : "Floor");
        go->SetLayer(layer >= 0 ? layer : (oneWay ? 9 : 8));
        floors.push_back({y, x0, x1, oneWay, go});
        return go;
    }
    engine::GameObject* AddWall(float x, float y0 = -100, float y1 = 100) {
        auto* go = engine::NewObject("Wall");
        go->SetLayer(8);
        walls.push_back({x, y0, y1, go});
        return go;
    }
    engine::GameObject* AddLadder(engine::Vec2 min, engine::Vec2 max) {
        auto* go = engine::NewObject("Ladder");
        go->SetLayer(12);
        go->transform()->SetPosition(min);
        ladders.push_back({min, max, go});
        return go;
    }
    std::vector<Floor> floors;
    std::vector<Wall> walls;
    std::vector<Ladder> ladders;
};

class Motor : public HeroMotor {
public:
    Motor(World& w, engine::GameObject& hero) : world_(w), hero_(hero) {}
    static constexpr float kHalfWidth = 0.4f, kHeight = 1.4f;

    // Walls are tested at the old height and floors at the new x. Floors are looked at only when
    // d.y <= 0, so even a solid one never stops a rise.
    void Move(engine::Vec2 d) override {
        const bool wasGrounded = grounded_;
        right_ = left_ = landed_ = false;
        engine::Vec2 p = hero_.transform()->position();
        std::vector<engine::GameObject*> hits;
        // Horizontal first.
        float nx = p.x + d.x;
        for (auto& w : world_.walls) {
            // A wall that only touches the box at head or feet height does not block.
            if (p.y + kHeight <= w.y0 || p.y >= w.y1) continue;
            // The side must cross the face within this move: from x 0 with d.x 1, a wall at 0.9
            // gives nx 0.5.
            if (d.x > 0 && p.x + kHalfWidth <= w.x && nx + kHalfWidth > w.x) {
                nx = w.x - kHalfWidth; right_ = true; hits.push_back(w.obj);
            } else if (d.x < 0 && p.x - kHalfWidth >= w.x && nx - kHalfWidth < w.x) {
                nx = w.x + kHalfWidth; left_ = true; hits.push_back(w.obj);
            }
        }
        float ny = p.y + d.y;
        grounded_ = false;
        if (d.y <= 0) {
            const Floor* best = nullptr;
            for (auto& f : world_.floors) {
                if (nx + kHalfWidth <= f.x0 || nx - kHalfWidth >= f.x1) continue;
                if (f.oneWay && passThrough_) continue;
                // The highest floor between old and new feet wins, so a long fall cannot skip one:
                // from 0.2 to -0.3, a floor at 0 catches him. The tolerance keeps him grounded
                // when d.y is 0.
                if (f.y <= p.y + 1e-4f && f.y >= ny - 1e-4f && (!best || f.y > best->y)) best = &f;
            }
            if (best) { ny = best->y; grounded_ = true; hits.push_back(best->obj); }
        }
        // The request lasts for one Move, even a rising one.
        passThrough_ = false;
        landed_ = grounded_ && !wasGrounded;
        engine::Vec2 moved{nx - p.x, ny - p.y};
        float rdt = engine::Time::realDeltaTime();
        // Taken from the distance really covered, so a blocked axis reads 0; without elapsed time
        // the old value stays.
        if (rdt > 0) velocity_ = moved / rdt;
        hero_.transform()->SetPosition({nx, ny});
        // Reported last, so handlers see the final position, flags and velocity.
        for (auto* h : hits) if (onCollided) onCollided(*h);
    }
    engine::Vec2 velocity() const override { return velocity_; }
    bool isGrounded() const override { return grounded_; }
    bool collidedRight() const override { return right_; }
    bool collidedLeft() const override { return left_; }
    bool becameGroundedThisFrame() const override { return landed_; }
    void SetPassThroughOneWay() override { passThrough_ = true; }
    engine::Vec2 boundsMin() const override {
        auto p = hero_.transform()->position();
        return {p.x - kHalfWidth, p.y};
    }
    engine::Vec2 boundsMax() const override {
        auto p = hero_.transform()->position();
        return {p.x + kHalfWidth, p.y + kHeight};
    }
    engine::GameObject* OverlapLadder(engine::Vec2 mn, engine::Vec2 mx) override {
        // Boxes that merely share an edge do not overlap; among several, the first added is
        // returned.
        for (auto& l : world_.ladders)
            if (mn.x < l.max.x && mx.x > l.min.x && mn.y < l.max.y && mx.y > l.min.y) return l.obj;
        return nullptr;
    }
    bool passThrough() const { return passThrough_; }

private:
    World& world_;
    engine::GameObject& hero_;
    bool grounded_ = false, right_ = false, left_ = false, landed_ = false, passThrough_ = false;
    engine::Vec2 velocity_;
};

// Records what the animation manager asked for.
class Animator : public HeroAnimator {
public:
    void SetSpeed(float s) override { speed = s; }
    // Repeats of the same state count too, so plays reveals needless restarts.
    void Play(const std::string& s) override { state = s; ++plays; }
    float speed = 1;
    std::string state;
    int plays = 0;
};

}  // namespace fake
