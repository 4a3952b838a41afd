/*
 * Files drawables in grid cells by their world bounds and answers which of them meet a view
 * rectangle. Add only queues a drawable; Query files the queue, re-files what moved, gathers
 * candidates from the cells and the big list, and sorts the hits. Movement is noticed by comparing
 * the transform's change stamp with the one stored by File. The lists hold raw pointers and each
 * drawable stores its own positions in them, so whoever adds a drawable must remove it before it
 * dies.
 */
#include "engine/render/WorldIndex.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {
namespace {
// Touching edges count as overlap, so a rectangle of zero size can still be found.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}
// floor, not truncation: with cells of 8 units, -0.5 belongs to cell -1 and not to cell 0.
int64_t CellOf(float v) { return static_cast<int64_t>(std::floor(v / WorldIndex::kCell)); }
void EraseFrom(std::vector<WorldDrawable*>& v, WorldDrawable* d) {
    auto it = std::find(v.begin(), v.end(), d);
    // The last entry fills the gap, so order is lost; Query sorts its result anyway.
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}
}  // namespace

WorldIndex& WorldIndex::Get() {
    static WorldIndex index;
    return index;
}

void WorldIndex::Add(WorldDrawable* d) {
    if (d->indexed_) return;
    d->indexed_ = true;
    d->seq_ = ++seq_;
    d->allIndex_ = all_.size();
    all_.push_back(d);
    // Filed at the next query: objects are usually placed right after they are made.
    d->pending_ = true;
    d->pendingIndex_ = pending_.size();
    pending_.push_back(d);
}

void WorldIndex::Remove(WorldDrawable* d) {
    if (!d->indexed_) return;
    if (d->pending_) {
        // A building switches off many of its new objects before the first
        // query: no search through the pending list.
        size_t i = d->pendingIndex_;
        // The last entry moves into the gap and its stored position is corrected. If d is itself
        // the last, this is a harmless self-assignment before the pop.
        pending_[i] = pending_.back();
        pending_[i]->pendingIndex_ = i;
        pending_.pop_back();
        d->pending_ = false;
    }
    Unfile(d);
    if (d->dynamic_) MakeStatic(d);
    size_t i = d->allIndex_;
    all_[i] = all_.back();
    all_[i]->allIndex_ = i;
    all_.pop_back();
    EraseFrom(moved_, d);
    d->indexed_ = false;
}

void WorldIndex::Refresh(WorldDrawable* d) {
    // A pending drawable gets its bounds computed at the next query, so there is nothing to update
    // yet.
    if (!d->indexed_ || d->pending_) return;
    Unfile(d);
    File(d);
}

void WorldIndex::File(WorldDrawable* d) {
    const Transform* t = d->DrawTransform();
    // The stamp is stored with the bounds it belongs to; a later difference means the bounds are
    // stale.
    d->stamp_ = t ? t->changeStamp() : 0;
    d->bounds_ = d->WorldBounds();
    d->filed_ = true;
    const Rect& b = d->bounds_;
    d->cx0_ = CellOf(b.x), d->cx1_ = CellOf(b.x + b.w);
    d->cy0_ = CellOf(b.y), d->cy1_ = CellOf(b.y + b.h);
    // A block of 9 by 8 cells is 72 and goes to the big list, which every query checks, instead of
    // into 72 cells. Bounds that are not finite have no usable cell range and go there too.
    if ((d->cx1_ - d->cx0_ + 1) * (d->cy1_ - d->cy0_ + 1) > 64 || !std::isfinite(b.x + b.y + b.w + b.h)) {
        d->big_ = true;
        big_.push_back(d);
        return;
    }
    d->big_ = false;
    for (int64_t y = d->cy0_; y <= d->cy1_; ++y)
        for (int64_t x = d->cx0_; x <= d->cx1_; ++x) cells_[Key(x, y)].push_back(d);
}

void WorldIndex::Unfile(WorldDrawable* d) {
    if (!d->filed_) return;
    d->filed_ = false;
    if (d->big_) {
        EraseFrom(big_, d);
        d->big_ = false;
        return;
    }
    // Uses the cell range saved by File, not the current bounds, so it finds the old entries even
    // after a move.
    for (int64_t y = d->cy0_; y <= d->cy1_; ++y)
        for (int64_t x = d->cx0_; x <= d->cx1_; ++x) {
            auto it = cells_.find(Key(x, y));
            if (it == cells_.end()) continue;
            EraseFrom(it->second, d);
            // Empty cells are dropped so that a wandering object does not leave a growing trail in
            // the map.
            if (it->second.empty()) cells_.erase(it);
        }
}

void WorldIndex::MakeDynamic(WorldDrawable* d) {
    // Set even when already dynamic, which restarts the rest countdown.
    d->lastMoved_ = query_;
    if (d->dynamic_) return;
    d->dynamic_ = true;
    d->dynIndex_ = dynamic_.size();
    dynamic_.push_back(d);
}

void WorldIndex::MakeStatic(WorldDrawable* d) {
    if (!d->dynamic_) return;
    size_t i = d->dynIndex_;
    dynamic_[i] = dynamic_.back();
    dynamic_[i]->dynIndex_ = i;
    dynamic_.pop_back();
    d->dynamic_ = false;
}

void WorldIndex::Query(const Rect& view, std::vector<WorldDrawable*>& out) {
    out.clear();
    // Raised before any mark is compared, so a new drawable's mark of 0 does not look visited in
    // the first query.
    ++query_;
    size_t visited = 0;
    auto moved = [](const WorldDrawable* d) {
        const Transform* t = d->DrawTransform();
        return t && t->changeStamp() != d->stamp_;
    };

    for (auto* d : pending_) {
        d->pending_ = false;
        File(d);
    }
    pending_.clear();

    for (size_t i = 0; i < dynamic_.size();) {
        WorldDrawable* d = dynamic_[i];
        ++visited;
        if (moved(d)) {
            Unfile(d);
            File(d);
            d->lastMoved_ = query_;
        } else if (query_ - d->lastMoved_ > kRestQueries) {
            MakeStatic(d);
            continue;  // another one now sits at i
        }
        ++i;
    }

    if (!all_.empty()) {
        // With 10,000 drawables a full round takes 10 queries; sweep_ remembers where to go on.
        size_t n = std::min<size_t>(kSweepPerQuery, all_.size());
        for (size_t k = 0; k < n; ++k) {
            if (sweep_ >= all_.size()) sweep_ = 0;
            WorldDrawable* d = all_[sweep_++];
            ++visited;
            if (!d->dynamic_ && moved(d)) {
                Unfile(d);
                File(d);
                MakeDynamic(d);
            }
        }
    }

    auto consider = [&](WorldDrawable* d) {
        // A drawable filed in several cells is met several times but must be reported once.
        if (d->visitMark_ == query_) return;
        d->visitMark_ = query_;
        ++visited;
        if (moved(d)) {
            // Only noted here: re-filing now would alter the cell lists being walked. The fresh
            // bounds decide whether it is visible.
            moved_.push_back(d);
            if (Overlaps(d->WorldBounds(), view)) out.push_back(d);
            return;
        }
        if (Overlaps(d->bounds_, view)) out.push_back(d);
    };
    for (auto* d : big_) consider(d);
    int64_t x0 = CellOf(view.x), x1 = CellOf(view.x + view.w), y0 = CellOf(view.y), y1 = CellOf(view.y + view.h);
    // Up to 65,536 cells, such as 256 by 256, are looked up one by one; beyond that the whole list
    // is walked.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 1 << 16) {
        // A camera that sees the whole world: every cell would be visited anyway.
        for (auto* d : all_) consider(d);
    } else {
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x) {
                auto it = cells_.find(Key(x, y));
                if (it == cells_.end()) continue;
                for (auto* d : it->second) consider(d);
            }
    }
    for (auto* d : moved_) {
        Unfile(d);
        File(d);
        MakeDynamic(d);
    }
    moved_.clear();
    lastVisited_ = visited;

    // The sequence number settles equal orders, so overlapping drawables do not swap places
    // between frames.
    std::sort(out.begin(), out.end(), [](const WorldDrawable* a, const WorldDrawable* b) {
        int oa = a->SortingOrder(), ob = b->SortingOrder();
        return oa != ob ? oa < ob : a->seq_ < b->seq_;
    });
}

}  // namespace engine
