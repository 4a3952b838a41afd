/*
 * Switches the building's floors off and on as the hero and the camera move. Update gathers the
 * floors on its first run, then works out the range of positions to keep awake and hands it to
 * Apply when it differs from the last one. lo_ and hi_ hold the range last applied and asleep_
 * marks the floors put to sleep here, so Apply can tell what to change.
 */
#include "level/FloorActivity.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "enemies/FlyingPlatform.h"
#include "level/LevelInfo.h"
#include "player/PlayerController.h"

namespace {
// Floors stand five units apart, the top one at y 0.
int FloorAt(float y) { return static_cast<int>(std::floor(-y / 5.0f + 0.5f)); }
}  // namespace

void FloorActivity::Gather() {
    gathered_ = true;
    floors_.clear();
    engine::Transform* floors = transform()->Find("Floors");
    if (!floors) return;
    for (int i = 0; i < floors->childCount(); ++i) floors_.emplace_back(floors->GetChild(i)->gameObject());
    asleep_.assign(floors_.size(), false);
    // The flying platforms wait on the roof and chase the hero from there:
    // a floor that holds one never sleeps.
    keepAwake_.assign(floors_.size(), false);
    for (size_t i = 0; i < floors_.size(); ++i)
        keepAwake_[i] = floors_[i]->GetComponentInChildren<FlyingPlatform>(true) != nullptr;
    // All floors count as awake at first, so the first Apply switches off what lies outside the
    // window.
    lo_ = 0;
    hi_ = static_cast<int>(floors_.size()) - 1;
}

void FloorActivity::Update() {
    if (!gathered_) Gather();
    if (floors_.empty()) return;
    // One range spans both: the hero on 10 and the camera on 20 keep 7 to 23 awake.
    int lo = INT32_MAX, hi = INT32_MIN;
    auto reach = [&](float y) {
        // At y -12 the floor is floor(2.4 + 0.5) = 2, so positions -1 to 5 are asked for and
        // clamped later.
        int f = FloorAt(y);
        lo = std::min(lo, f - kReach);
        hi = std::max(hi, f + kReach);
    };
    LevelInfo* info = GameManager::gameData ? GameManager::gameData->levelInfo.get() : nullptr;
    if (info)
        if (PlayerController* hero = info->playerController.get()) reach(hero->transform()->position().y);
    if (engine::Camera* cam = engine::Camera::main()) reach(cam->transform()->position().y);
    if (lo > hi) return;  // nothing to follow yet: everything stays awake
    lo = std::max(lo, 0);
    hi = std::min(hi, static_cast<int>(floors_.size()) - 1);
    if (lo != lo_ || hi != hi_) Apply(lo, hi);
}

void FloorActivity::Apply(int lo, int hi) {
    // Only the floors whose side of the window changed are touched.
    auto set = [&](int i, bool awake) {
        if (i < 0 || i >= static_cast<int>(floors_.size())) return;
        engine::GameObject* f = floors_[static_cast<size_t>(i)].get();
        if (!f) return;
        // A floor is marked only if it was active, so one switched off elsewhere is not woken here
        // later.
        if (!awake && f->activeSelf() && !keepAwake_[static_cast<size_t>(i)]) {
            f->SetActive(false);
            asleep_[static_cast<size_t>(i)] = true;
        } else if (awake && asleep_[static_cast<size_t>(i)]) {
            asleep_[static_cast<size_t>(i)] = false;
            f->SetActive(true);
        }
    };
    const int n = static_cast<int>(floors_.size());
    // An empty last range leaves no edges to compare, so each floor is set.
    if (hi_ < lo_) {
        for (int i = 0; i < n; ++i) set(i, i >= lo && i <= hi);
    } else {
        // Going from 5..11 to 6..12 puts 5 to sleep and wakes 12.
        for (int i = lo_; i <= hi_; ++i)
            if (i < lo || i > hi) set(i, false);
        for (int i = lo; i <= hi; ++i)
            if (i < lo_ || i > hi_) set(i, true);
    }
    lo_ = lo;
    hi_ = hi;
}

NABBER_COMPONENT(FloorActivity, "FloorActivity") {}
