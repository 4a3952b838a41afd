#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Art.h"

namespace engine {

class SpriteRenderer;

// Plays the states of an animation set on the object's SpriteRenderer.
// Playing the state already playing goes on without restarting it; speed
// scales the frame rate (game time, so the time scale applies); disabling
// the component freezes the current frame.
class AnimationPlayer : public Component {
public:
    float speed = 1;

    void SetAnimations(AnimationSetPtr set);
    const AnimationSetPtr& animations() const { return set_; }
    void SetSpeed(float s) { speed = s; }

    // False (and the current state kept) when the set has no such state.
    bool Play(const std::string& state);
    // Starts the state from its first frame even when it is playing.
    bool Restart(const std::string& state);
    const std::string& currentState() const { return state_; }
    int currentFrame() const { return frame_; }
    bool IsPlaying(const std::string& state) const { return state_ == state; }
    // A state that does not loop has shown its last frame for its time.
    bool finished() const;
    // Moves the clock by seconds of game time (Update does this every frame).
    void Advance(float seconds);

    void Awake() override;
    void Start() override;
    void Update() override;

    // Data: "state" names the first state.
    std::string initialState;

private:
    void ShowFrame();
    AnimationSetPtr set_;
    const AnimationClip* clip_ = nullptr;
    std::string state_;
    float time_ = 0;
    int frame_ = 0;
    SpriteRenderer* renderer_ = nullptr;
};

template <>
struct FieldCodec<AnimationSetPtr> {
    static void Read(const Data& d, AnimationSetPtr& out, LoadContext& ctx);
};

}  // namespace engine
