#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Transform;
class SdlRenderDevice;
class Camera;

// What the world renderer needs to know to place a thing on screen.
struct WorldView {
    Rect world;     // what the camera sees
    float ppu = 1;  // screen pixels per world unit
    int screenW = 0, screenH = 0;
    Vec2 cameraPos;
    Vec2 ToScreen(Vec2 w) const { return {(w.x - cameraPos.x) * ppu + screenW / 2.0f, screenH / 2.0f - (w.y - cameraPos.y) * ppu}; }
};

// Something drawn in the world (sprites, world text), kept in the spatial
// index while enabled so a frame only looks at what the camera sees.
class WorldDrawable {
public:
    virtual ~WorldDrawable() = default;
    virtual Rect WorldBounds() const = 0;
    virtual int SortingOrder() const = 0;
    virtual const Transform* DrawTransform() const = 0;
    virtual void Draw(SdlRenderDevice& device, const WorldView& view) const = 0;

private:
    friend class WorldIndex;
    bool indexed_ = false;
    uint64_t stamp_ = 0;      // the transform's change stamp when last placed
    Rect bounds_;             // bounds when last placed
    uint64_t seq_ = 0;        // insertion order, the tie breaker in sorting
    uint32_t visitMark_ = 0;  // last query that saw it
    uint32_t lastMoved_ = 0;  // query when it was last seen moving
    bool dynamic_ = false;
    bool big_ = false;
    bool pending_ = false;
    bool filed_ = false;
    size_t allIndex_ = 0;
    size_t dynIndex_ = 0;
    size_t pendingIndex_ = 0;
    int64_t cx0_ = 0, cy0_ = 0, cx1_ = -1, cy1_ = -1;  // cells it is filed in
};

// A uniform grid over the world. Things that keep still are found through
// the cells the camera covers; things seen moving are checked every frame
// until they rest; a small sweep per frame notices resting things that
// started to move out of sight. Cost per frame: what is in view, what
// moves, and the sweep - not the size of the world.
class WorldIndex {
public:
    static WorldIndex& Get();
    static constexpr float kCell = 8;
    static constexpr int kSweepPerQuery = 1024;
    static constexpr uint32_t kRestQueries = 120;

    void Add(WorldDrawable* d);
    void Remove(WorldDrawable* d);
    // Bounds changed without a move (new sprite or size).
    void Refresh(WorldDrawable* d);
    // Everything whose bounds meet the rectangle, sorted for drawing.
    void Query(const Rect& view, std::vector<WorldDrawable*>& out);
    size_t size() const { return all_.size(); }
    // Drawables looked at by the last query (benchmarks and tests).
    size_t lastVisited() const { return lastVisited_; }

private:
    void File(WorldDrawable* d);
    void Unfile(WorldDrawable* d);
    void MakeDynamic(WorldDrawable* d);
    void MakeStatic(WorldDrawable* d);
    static int64_t Key(int64_t x, int64_t y) { return (x << 32) ^ (y & 0xFFFFFFFF); }

    std::unordered_map<int64_t, std::vector<WorldDrawable*>> cells_;
    std::vector<WorldDrawable*> big_;
    std::vector<WorldDrawable*> all_;
    std::vector<WorldDrawable*> dynamic_;
    std::vector<WorldDrawable*> pending_;
    std::vector<WorldDrawable*> moved_;
    size_t sweep_ = 0;
    uint32_t query_ = 0;
    uint64_t seq_ = 0;
    size_t lastVisited_ = 0;
};

}  // namespace engine
