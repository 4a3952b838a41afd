/*
 * Turns game time into a frame index and hands the matching sprite to the SpriteRenderer on the
 * same object. Play picks a clip from the set and resets the clock, Update feeds the frame time to
 * Advance, and the sprite is set again only when the clip or frame changes. clip_ points into the
 * set that set_ holds, so it must be dropped whenever the set is replaced.
 */
#include "engine/render/AnimationPlayer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

// Looks the current state up again in the new set and starts it from frame 0. When the new set
// lacks it, the player is left with no clip and an empty state name.
void AnimationPlayer::SetAnimations(AnimationSetPtr set) {
    set_ = std::move(set);
    clip_ = nullptr;
    std::string keep = state_;
    state_.clear();
    if (!keep.empty()) Play(keep);
}

bool AnimationPlayer::Play(const std::string& state) {
    if (clip_ && state == state_) return true;
    const AnimationClip* c = set_ ? set_->Find(state) : nullptr;
    if (!c) {
        Log::Warning("AnimationPlayer on \"" + (gameObject() ? gameObject()->name() : std::string("?")) + "\": no state \"" + state +
                     "\" in " + (set_ ? "\"" + set_->name + "\"" : std::string("an empty animation set")));
        return false;
    }
    clip_ = c;
    state_ = state;
    time_ = 0;
    frame_ = 0;
    ShowFrame();
    return true;
}

bool AnimationPlayer::Restart(const std::string& state) {
    state_.clear();
    clip_ = nullptr;
    return Play(state);
}

bool AnimationPlayer::finished() const {
    if (!clip_ || clip_->loop) return false;
    // Eight frames at 10 fps finish at 0.8 s, although the last one first shows at 0.7 s. Advance
    // does not wrap the clock of such a clip, so the result stays true while time runs forward.
    return time_ * clip_->fps >= static_cast<float>(clip_->frames.size());
}

void AnimationPlayer::Advance(float seconds) {
    if (!clip_ || clip_->frames.empty()) return;
    time_ += seconds * speed;
    // A negative speed runs the clip backwards, but no further than its first frame.
    if (time_ < 0) time_ = 0;
    int n = static_cast<int>(clip_->frames.size());
    float period = n / clip_->fps;
    // Keeps the remainder so that looping does not drift: four frames at 8 fps last 0.5 s, and 0.6
    // s becomes 0.1 s.
    if (clip_->loop && time_ >= period) time_ = std::fmod(time_, period);
    int f = static_cast<int>(std::floor(time_ * clip_->fps));
    // Rounding can still give n just after the wrap, so a looping index is wrapped once more; a
    // clip that plays once holds its last frame.
    if (f >= n) f = clip_->loop ? f % n : n - 1;
    if (f != frame_) {
        frame_ = f;
        ShowFrame();
    }
}

void AnimationPlayer::ShowFrame() {
    // Play may run before Awake has looked the renderer up.
    if (!renderer_ && gameObject()) renderer_ = gameObject()->GetComponent<SpriteRenderer>();
    if (renderer_ && clip_ && frame_ < static_cast<int>(clip_->frames.size())) renderer_->SetSprite(clip_->frames[frame_]);
}

void AnimationPlayer::Awake() {
    renderer_ = gameObject()->GetComponent<SpriteRenderer>();
    if (!initialState.empty() && !clip_) Play(initialState);
}

void AnimationPlayer::Start() {
    // Covers a set that arrived after Awake, or data that names no first state.
    if (!clip_ && set_ && !set_->clips.empty()) Play(initialState.empty() ? set_->clips.front().name : initialState);
}

void AnimationPlayer::Update() { Advance(Time::deltaTime); }

void FieldCodec<AnimationSetPtr>::Read(const Data& d, AnimationSetPtr& out, LoadContext& ctx) {
    ExpectKind(d, Data::Kind::String, ctx);
    out = AnimationLibrary::Get(d.asString());
    if (!out) ctx.Fail("no animation set \"" + d.asString() + "\" (anim lines in assets/art/" + d.asString() + ".art)");
}

NABBER_COMPONENT(AnimationPlayer, "AnimationPlayer") {
    t.Property("animations", &AnimationPlayer::SetAnimations)
        .Field("speed", &AnimationPlayer::speed)
        .Field("state", &AnimationPlayer::initialState);
}

}  // namespace engine
