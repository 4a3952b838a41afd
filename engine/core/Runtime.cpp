/*
 * Owns the live scenes and drives them frame by frame. New objects go under a parent or become
 * roots, and attached components enter three lists that a frame walks for fixed, normal and late
 * updates. Destroy calls are queued and carried out late in the frame, and the memory is held in
 * graveyards until the lists have dropped their raw pointers. Timers and coroutines run between
 * the normal and the late update. A new scene is built beside the current one and replaces it when
 * it has loaded without error.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

namespace engine {

Runtime& Runtime::Get() {
    static Runtime rt;
    return rt;
}

// Starts with an empty scene, so objects can be created before the first scene is loaded.
Runtime::Runtime() : current_(std::make_unique<Scene>("Empty")) {}

// ---- objects ----

GameObject* Runtime::CreateObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = go.get();
    if (parent) {
        GameObject* p = parent->gameObject();
        // Parent and scene are set before RefreshActive, which is given the parent's state in the
        // hierarchy. A root has nothing above it and is given true.
        raw->transform_.parent_ = p;
        raw->scene_ = p->scene_;
        p->transform_.children_.push_back(std::move(go));
        raw->RefreshActive(p->activeInHierarchy_);
    } else {
        MakeRoot(std::move(go), false);
        raw->RefreshActive(true);
    }
    return raw;
}

// Takes ownership and picks the scene: the persistent one if asked, else the one being built, else
// the current one. This is how objects made by a scene builder land in the new scene.
void Runtime::MakeRoot(std::unique_ptr<GameObject> go, bool persistent) {
    Scene* s = persistent ? &persistent_ : (buildTarget_ ? buildTarget_ : current_.get());
    go->transform_.parent_ = nullptr;
    GameObject* raw = go.get();
    s->roots_.push_back(std::move(go));
    // The scene pointer is stored on each object, so the walk updates the children along with the
    // root.
    raw->Walk(true, [s](GameObject& g) { g.scene_ = s; return true; });
}

// Hands ownership to the caller, and dropping the result would free the object. Null when go is
// not a root of any of the three scenes; buildTarget_ is null outside a load and is then skipped.
std::unique_ptr<GameObject> Runtime::DetachRoot(GameObject* go) {
    for (Scene* s : {&persistent_, current_.get(), buildTarget_}) {
        if (!s) continue;
        auto& v = s->roots_;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == go; });
        if (it != v.end()) {
            auto out = std::move(*it);
            v.erase(it);
            return out;
        }
    }
    return nullptr;
}

void Runtime::OnComponentAttached(Component* c) {
    // Looks the type up by the component's runtime class if nobody has set it yet. An unregistered
    // class keeps a null typeInfo_.
    if (!c->typeInfo_)
        if (const TypeInfo* t = ComponentRegistry::Find(std::type_index(typeid(*c)))) {
            c->typeName_ = t->name;
            c->typeInfo_ = t;
        }
    // Numbers rise and components are appended, so each list stays sorted by seq_. The binary
    // search in Wake depends on that.
    c->seq_ = nextSeq_++;
    // Joins all three lists whatever it implements; Compact later drops it from those whose hook
    // it lacks.
    updateList_.push_back(c);
    lateList_.push_back(c);
    fixedList_.push_back(c);
}

// Returns a component to the lists that Compact took it out of, at the place its seq_ gives, so
// the order of attachment survives sleeping.
void Runtime::Wake(Component* c) {
    std::pair<std::vector<Component*>*, Component::Hook> lists[] = {
        {&updateList_, Component::kUpdate}, {&lateList_, Component::kLateUpdate}, {&fixedList_, Component::kFixedUpdate}};
    for (auto [list, hook] : lists) {
        // A set bit means that the component is out of this list. Inserting without it would put
        // the component in twice, and it would run twice a frame.
        if (!(c->asleep_ & hook)) continue;
        c->asleep_ &= ~static_cast<unsigned>(hook);
        auto at = std::lower_bound(list->begin(), list->end(), c->seq_,
                                   [](const Component* a, uint64_t seq) { return a->seq_ < seq; });
        size_t index = static_cast<size_t>(at - list->begin());
        list->insert(at, c);
        // A walk in progress visits it where it stood before it slept.
        if (walkList_ == list) {
            // Inserting at or before the current place pushes the current component one to the
            // right, so index and end both move. With the walk at 3 of 10 and an insert at 2, they
            // become 4 and 11, and the next one visited is 5, as it should be.
            if (index <= walkIndex_) {
                ++walkIndex_;
                ++walkEnd_;
            } else if (index <= walkEnd_) {
                // Inserted ahead of the walk, so it still runs in this pass. Past walkEnd_ there
                // are just components added during the walk, and the bounds stay as they are.
                ++walkEnd_;
            }
        }
    }
}

// startQueued_ prevents double entries. RunStarts clears it for a component that turns out
// inactive, which can then be queued again.
void Runtime::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

// Wakes parents before children and stops at an inactive object, leaving everything below it
// asleep.
void Runtime::AwakeTree(GameObject* root) {
    if (!root || root->isDestroyed() || !root->activeInHierarchy_) return;
    root->AwakeAll();
    // Goes by index because waking may add children and move the vector's storage; children added
    // at the end are reached as well.
    for (size_t i = 0; i < root->transform_.children_.size(); ++i) AwakeTree(root->transform_.children_[i].get());
}

// Counts the persistent and the current scene. A scene still being built is left out, and so are
// objects already moved to the graveyard.
size_t Runtime::objectCount() const {
    size_t n = 0;
    for (const Scene* s : {static_cast<const Scene*>(&persistent_), static_cast<const Scene*>(current_.get())})
        for (auto& r : s->roots_) r->Walk(true, [&](GameObject&) { ++n; return true; });
    return n;
}

// Goes by index because fn may add roots, which are then visited too.
void Runtime::ForEachRoot(const std::function<void(GameObject&)>& fn) {
    for (Scene* s : {&persistent_, current_.get()})
        for (size_t i = 0; i < s->roots_.size(); ++i)
            if (!s->roots_[i]->isDestroyed()) fn(*s->roots_[i]);
}

// ---- destruction ----

void Runtime::Destroy(GameObject* go, float delaySeconds) {
    if (!go || go->isDestroyed()) return;
    // The delay path does not set pendingDestroy_, so an object waiting out a delay can still be
    // destroyed sooner by another call.
    if (delaySeconds > 0) {
        delayed_.push_back({go, nullptr, delaySeconds});
        return;
    }
    if (go->pendingDestroy_) return;
    go->pendingDestroy_ = true;
    pendingObjects_.push_back(go);
}

void Runtime::Destroy(Component* c, float delaySeconds) {
    if (!c || c->isDestroyed()) return;
    if (delaySeconds > 0) {
        delayed_.push_back({nullptr, c, delaySeconds});
        return;
    }
    // There is no pending flag here. A component queued twice is handled once: the second time its
    // entry reads null or DestroyImmediate returns early.
    pendingComponents_.push_back(c);
}

// Goes over the whole tree three times: OnDisable everywhere, then OnDestroy everywhere, then the
// marking as dead. Hooks therefore run while the rest of the tree is not yet marked. Nothing is
// freed here; the callers move ownership to the graveyard.
void Runtime::DestroyTree(GameObject* go) {
    std::vector<GameObject*> tree;
    go->Walk(true, [&](GameObject& g) {
        // Objects already being torn down are left out, so a hook that destroys part of the same
        // tree does not make its hooks run again.
        if (!g.destroying_) { g.destroying_ = true; tree.push_back(&g); }
        return true;
    });
    for (GameObject* g : tree)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            // The flag is cleared before the call, so a nested teardown from inside OnDisable does
            // not call it a second time.
            if (c->enabledCalled_) { c->enabledCalled_ = false; c->OnDisable(); }
        }
    for (GameObject* g : tree)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->destroying_ = true;
            // Components that never woke get no OnDestroy, as with a tree removed after a failed
            // load.
            if (c->awakened_) c->OnDestroy();
        }
    for (GameObject* g : tree) {
        g->activeInHierarchy_ = false;
        for (auto& c : g->components_) c->MarkDead();
        g->MarkDead();
    }
}

// Runs the hooks and unlinks the object at once but does not free it: the update lists and the
// start queue may still hold raw pointers to its components, and one of those may be the caller.
void Runtime::DestroyImmediate(GameObject* go) {
    if (!go || go->isDestroyed() || go->destroying_) return;
    DestroyTree(go);
    std::unique_ptr<GameObject> owned;
    if (GameObject* p = go->transform_.parent_) {
        auto& v = p->transform_.children_;
        // Searched after the hooks have run, since they may have changed the parent's list of
        // children.
        auto it = std::find_if(v.begin(), v.end(), [&](auto& q) { return q.get() == go; });
        if (it != v.end()) { owned = std::move(*it); v.erase(it); }
    } else {
        owned = DetachRoot(go);
    }
    if (owned) graveyard_.push_back(std::move(owned));
}

void Runtime::DestroyImmediate(Component* c) {
    if (!c || c->isDestroyed() || c->destroying_) return;
    c->destroying_ = true;
    if (c->enabledCalled_) { c->enabledCalled_ = false; c->OnDisable(); }
    if (c->awakened_) c->OnDestroy();
    c->MarkDead();
    auto& v = c->gameObject_->components_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& q) { return q.get() == c; });
    // Moved out before the erase, which leaves an empty slot to remove and keeps the component
    // alive in the graveyard.
    if (it != v.end()) { componentGraveyard_.push_back(std::move(*it)); v.erase(it); }
}

void Runtime::ProcessDestroys() {
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        // Counts scaled time, so delays stand still while timeScale is 0.
        it->remaining -= Time::deltaTime;
        // Both references read null when the target was destroyed some other way, and the entry is
        // dropped.
        bool gone = it->go == nullptr && it->comp == nullptr;
        if (gone) { it = delayed_.erase(it); continue; }
        if (it->remaining <= 0) {
            // Called without a delay, this puts the target on the pending list, which the loop
            // below empties in the same frame.
            if (it->go) Destroy(it->go.get());
            if (it->comp) Destroy(it->comp.get());
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
    // Destroy hooks may destroy more: loop until nothing is pending.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        // The list is moved to a local first, because the hooks may append to the member while
        // this one is being walked.
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& c : comps) if (c) DestroyImmediate(c.get());
        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& g : objs) if (g) DestroyImmediate(g.get());
    }
}

void Runtime::Compact(std::vector<Component*>& list, Component::Hook hook) {
    // Components of inactive objects sleep outside the list, so a frame walks
    // only what can run (a tall building's far floors cost nothing).
    list.erase(std::remove_if(list.begin(), list.end(),
                              [hook](Component* c) {
                                  // Dead components and those without this hook leave the list for
                                  // good. remove_if keeps the order of the rest, so the list stays
                                  // sorted by seq_.
                                  if (c->isDestroyed() || !c->hasHook(hook)) return true;
                                  if (c->gameObject_ && !c->gameObject_->activeInHierarchy() && !c->gameObject_->isBeingDestroyed()) {
                                      // One bit for each hook records which lists the component
                                      // was taken from; Wake reads it to put the component back.
                                      c->asleep_ |= hook;
                                      return true;
                                  }
                                  return false;
                              }),
               list.end());
}

// The start queue is purged first, since isDestroyed has to read the component and could not once
// the graveyard is emptied.
void Runtime::FreeGraveyard() {
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), [](Component* c) { return c->isDestroyed(); }),
                      startQueue_.end());
    componentGraveyard_.clear();
    graveyard_.clear();
}

// ---- the frame ----

void Runtime::RunStarts() {
    // Goes by index because Start may queue further components, and these are started in the same
    // pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (c->isDestroyed() || c->started_) continue;
        // An inactive component leaves the queue with its flag cleared and needs a new QueueStart
        // to be started later.
        if (!c->isActiveAndEnabled()) { c->startQueued_ = false; continue; }
        c->started_ = true;
        c->Start();
    }
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                     [](Component* c) { return c->isDestroyed() || c->started_ || !c->startQueued_; }),
                      startQueue_.end());
}

void Runtime::RunList(std::vector<Component*>& list, Component::Hook hook) {
    // Components added during the walk wait for the next frame.
    walkList_ = &list;
    walkEnd_ = list.size();
    for (walkIndex_ = 0; walkIndex_ < walkEnd_; ++walkIndex_) {
        Component* c = list[walkIndex_];
        // A component made during an update has not started, so it is skipped until a later
        // RunStarts has run its Start.
        if (c->isDestroyed() || !c->hasHook(hook) || !c->started_ || !c->isActiveAndEnabled()) continue;
        switch (hook) {
            case Component::kUpdate: c->Update(); break;
            case Component::kLateUpdate: c->LateUpdate(); break;
            case Component::kFixedUpdate: c->FixedUpdate(); break;
        }
    }
    // Null tells Wake that no walk is in progress and that there are no bounds to adjust.
    walkList_ = nullptr;
}

void Runtime::Tick(float frameSeconds) {
    inFrame_ = true;
    Time::unscaledDeltaTime = frameSeconds;
    Time::deltaTime = frameSeconds * Time::timeScale;
    Time::unscaledTime += frameSeconds;
    // Without a clock function, real time is the sum of the frame times.
    Time::realtimeSinceStartup = Time::realClock ? Time::realClock() : Time::realtimeSinceStartup + frameSeconds;
    Time::time += Time::deltaTime;

    RunStarts();

    // Fixed steps of scaled time; a long frame runs a bounded number of them.
    float frameDelta = Time::deltaTime;
    fixedAccumulator_ += frameDelta;
    int steps = 0;
    const float eps = 1e-6f;
    // With a step of 0.02 and a frame of 0.05, two steps run and 0.01 is carried to the next
    // frame. The small eps makes up for rounding, so 0.0199995 still counts as a full step. A step
    // length of zero or less runs none, where the loop could otherwise not end by itself.
    while (fixedAccumulator_ + eps >= Time::fixedDeltaTime && Time::fixedDeltaTime > 0) {
        // At the limit the backlog is thrown away, so one slow frame does not burden the frames
        // after it with extra steps.
        if (steps == Time::maxFixedStepsPerFrame) { fixedAccumulator_ = 0; break; }
        fixedAccumulator_ -= Time::fixedDeltaTime;
        Time::fixedTime += Time::fixedDeltaTime;
        // During the step deltaTime holds the fixed length, so code shared with Update reads the
        // right value. It is set back to the frame's length after the hooks.
        Time::deltaTime = Time::fixedDeltaTime;
        Time::inFixedStep = true;
        RunList(fixedList_, Component::kFixedUpdate);
        for (size_t i = 0; i < fixedHooks_.size(); ++i) fixedHooks_[i].second();
        Time::inFixedStep = false;
        Time::deltaTime = frameDelta;
        ++steps;
        // Components created during this step are started now and can take part in the next step
        // of the same frame.
        RunStarts();
    }
    // A step allowed by eps can leave a tiny negative rest, such as 0.0199995 minus 0.02.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    RunList(updateList_, Component::kUpdate);
    RunTimers();
    RunList(lateList_, Component::kLateUpdate);
    // Destroys and scene changes wait until the list walks are over, so neither happens in the
    // middle of one.
    ProcessDestroys();
    ProcessSceneLoad();
    for (size_t i = 0; i < endHooks_.size(); ++i) endHooks_[i].second();

    // The three lists must shed dead components before FreeGraveyard releases them, or the next
    // walk would read freed memory.
    Compact(updateList_, Component::kUpdate);
    Compact(lateList_, Component::kLateUpdate);
    Compact(fixedList_, Component::kFixedUpdate);
    FreeGraveyard();
    ++Time::frameCount;
    inFrame_ = false;
}

// ---- waits ----

Runtime::TimerId Runtime::After(Component* owner, float seconds, std::function<void()> fn, bool realtime) {
    TimerId id = nextTimer_++;
    // Whether there was an owner is stored apart from the reference, so a timer made without one
    // is not mistaken for one whose owner is gone.
    timers_.push_back({id, owner, owner != nullptr, seconds, realtime, std::move(fn)});
    return id;
}

// Empties the function and leaves the entry in place, so cancelling from inside a callback does
// not shift the list RunTimers is walking. An unknown id does nothing.
void Runtime::CancelTimer(TimerId id) {
    for (auto& t : timers_)
        if (t.id == id) t.fn = nullptr;
}

void Runtime::StartCoroutine(Component* owner, Coroutine co) {
    if (!co.handle) return;
    co.handle.resume();  // runs to its first wait, as a call would
    if (co.handle.done()) {
        // Copied out before destroy, because the promise lives in the coroutine's frame.
        auto ex = co.handle.promise().exception;
        co.handle.destroy();
        if (ex) std::rethrow_exception(ex);
        return;
    }
    // From here routines_ owns the frame, and it is destroyed when the coroutine ends, is stopped
    // or loses its owner.
    routines_.push_back({owner, co.handle, co.handle.promise().waitSeconds, co.handle.promise().waitRealtime});
}

void Runtime::StopCoroutines(Component* owner) {
    // Leaves entries with a null handle behind, which RunTimers erases at its end.
    for (auto& r : routines_)
        if (r.handle && r.owner.get() == owner) { r.handle.destroy(); r.handle = nullptr; }
}

void Runtime::RunTimers() {
    // The count is taken up front, so timers added by a callback wait for the next frame. With
    // frames of 0.02, a timer of 0.05 goes to 0.03, 0.01 and -0.01 and fires on the third.
    size_t n = timers_.size();
    for (size_t i = 0; i < n && i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (!t.fn || (t.hasOwner && !t.owner)) { t.fn = nullptr; continue; }
        t.remaining -= t.realtime ? Time::unscaledDeltaTime : Time::deltaTime;
        if (t.remaining <= 0) {
            // Moved to a local because the call may make timers_ reallocate, after which t must
            // not be touched.
            auto fn = std::move(t.fn);
            t.fn = nullptr;
            fn();  // may add timers: timers_ can grow here
        }
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.fn; }), timers_.end());

    size_t m = routines_.size();
    for (size_t i = 0; i < m && i < routines_.size(); ++i) {
        // Worked on as a copy, since resuming may start other coroutines and grow routines_.
        // Changes are written back through the index.
        Routine r = routines_[i];
        if (!r.handle) continue;
        Component* owner = r.owner.get();
        // A coroutine whose owner is gone or inactive is ended, not paused; activating the object
        // again does not bring it back.
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            r.handle.destroy();
            routines_[i].handle = nullptr;
            continue;
        }
        r.remaining -= r.realtime ? Time::unscaledDeltaTime : Time::deltaTime;
        routines_[i].remaining = r.remaining;
        if (r.remaining > 0) continue;
        r.handle.resume();
        if (r.handle.done()) {
            auto ex = r.handle.promise().exception;
            r.handle.destroy();
            routines_[i].handle = nullptr;
            if (ex) std::rethrow_exception(ex);
        } else {
            // The next wait starts from its full length, and time by which the last one overran is
            // not taken off.
            routines_[i].remaining = r.handle.promise().waitSeconds;
            routines_[i].realtime = r.handle.promise().waitRealtime;
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const Routine& r) { return !r.handle; }),
                    routines_.end());
}

// ---- scenes ----

void Runtime::LoadScene(const std::string& name) { pendingScene_ = name; }

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(const std::string& name) {
    pendingAsync_ = std::make_shared<AsyncOperation>();
    pendingAsync_->sceneName = name;
    // One pass of ProcessSceneLoad reports 0.9, and the pass after it does the loading.
    asyncFramesLeft_ = 1;
    return pendingAsync_;
}

// Registering a name again replaces its builder.
void Runtime::RegisterSceneBuilder(const std::string& name, std::function<void()> build) {
    for (auto& [n, b] : builders_)
        if (n == name) { b = std::move(build); return; }
    builders_.emplace_back(name, std::move(build));
}

void Runtime::ProcessSceneLoad() {
    auto failed = [this](const std::string& name, const std::string& error) {
        if (!error.empty() && sceneLoadFailed_) sceneLoadFailed_(name, error);
    };
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        // Cleared before loading, so a LoadScene call made while the new scene wakes survives as a
        // request for the next frame.
        pendingScene_.clear();
        failed(name, DoLoadScene(name));
    }
    if (pendingAsync_) {
        if (asyncFramesLeft_ > 0) {
            --asyncFramesLeft_;
            pendingAsync_->progress = 0.9f;
        } else {
            // Taken out of the member before loading, so another async load started meanwhile is
            // not lost.
            auto op = std::move(pendingAsync_);
            pendingAsync_.reset();
            std::string error = DoLoadScene(op->sceneName);
            op->progress = 1;
            // Set after a failure too; the error itself goes to sceneLoadFailed_.
            op->isDone = true;
            failed(op->sceneName, error);
        }
    }
}

// Swaps scenes within the call and does not wait for the end of the frame. False means that the
// old scene is still in place.
bool Runtime::LoadSceneNow(const std::string& name) { return DoLoadScene(name).empty(); }

std::string Runtime::DoLoadScene(const std::string& name) {
    // Build the new scene first: a scene that fails to load leaves the old one.
    auto next = std::make_unique<Scene>(name);
    // From here MakeRoot puts new roots into this scene.
    buildTarget_ = next.get();
    std::function<void()> builder;
    for (auto& [n, b] : builders_)
        if (n == name) builder = b;
    std::string error;
    BeginLoading();
    try {
        if (builder) builder();
        else LoadSceneFile(name);
    } catch (const std::exception& e) {
        // An empty text means success further down, so an exception without a message is given
        // one.
        error = *e.what() ? e.what() : "an error without a message";
        Log::Error("Scene \"" + name + "\" failed to load: " + error);
    }
    EndLoading();
    // Reset before anything wakes, so roots created while waking go to the scene that is then
    // current.
    buildTarget_ = nullptr;
    if (!error.empty()) {
        for (auto& r : next->roots_) { DestroyTree(r.get()); graveyard_.push_back(std::move(r)); }
        return error;
    }
    // Unload the old scene, then wake the new one in data order.
    auto old = std::move(current_);
    for (auto& r : old->roots_) DestroyTree(r.get());
    // The old objects stay in the graveyard for now, because the update lists still point to their
    // components.
    for (auto& r : old->roots_) graveyard_.push_back(std::move(r));
    current_ = std::move(next);
    // A root that moves itself to the persistent scene while waking leaves
    // roots_, so walk a copy.
    std::vector<Ref<GameObject>> roots;
    roots.reserve(current_->roots_.size());
    for (auto& r : current_->roots_) roots.emplace_back(r.get());
    // An object destroyed while an earlier root was waking reads null here, and AwakeTree returns
    // at once on null.
    for (auto& r : roots) AwakeTree(r.get());
    Log::Info("Scene \"" + name + "\" loaded");
    // A copy: a hook may remove itself.
    auto hooks = sceneHooks_;
    for (auto& h : hooks) h.second(name);
    return {};
}

// ---- hooks and application events ----

int Runtime::AddFixedStepHook(Hook h) { fixedHooks_.emplace_back(nextHook_, std::move(h)); return nextHook_++; }
int Runtime::AddEndOfFrameHook(Hook h) { endHooks_.emplace_back(nextHook_, std::move(h)); return nextHook_++; }
int Runtime::AddSceneLoadedHook(SceneHook h) { sceneHooks_.emplace_back(nextHook_, std::move(h)); return nextHook_++; }
// One counter numbers all three kinds of hook, so an id belongs to at most one list and is enough
// to find the hook.
void Runtime::RemoveHook(int id) {
    for (auto* v : {&fixedHooks_, &endHooks_})
        v->erase(std::remove_if(v->begin(), v->end(), [id](auto& p) { return p.first == id; }), v->end());
    sceneHooks_.erase(std::remove_if(sceneHooks_.begin(), sceneHooks_.end(), [id](auto& p) { return p.first == id; }),
                      sceneHooks_.end());
}

namespace {
// Collects references first and calls afterwards, so f may create or destroy objects without
// upsetting the walk; components gone by then read null. Whether a component has woken is tested
// by the callers' functions.
template <class F>
void ForEachAwakeComponent(Runtime& rt, F f) {
    std::vector<Ref<Component>> comps;
    rt.ForEachRoot([&](GameObject& root) {
        root.Walk(false, [&](GameObject& g) {
            for (auto& c : g.components()) comps.push_back(c.get());
            return true;
        });
    });
    for (auto& c : comps)
        if (Component* p = c.get()) f(p);
}
}  // namespace

void Runtime::SendApplicationPause(bool paused) {
    ForEachAwakeComponent(*this, [&](Component* c) { if (c->awakened_) c->OnApplicationPause(paused); });
}
void Runtime::SendApplicationFocus(bool focused) {
    ForEachAwakeComponent(*this, [&](Component* c) { if (c->awakened_) c->OnApplicationFocus(focused); });
}
void Runtime::SendApplicationQuit() {
    ForEachAwakeComponent(*this, [&](Component* c) { if (c->awakened_) c->OnApplicationQuit(); });
}

// Empties the world and sets time back to its start. Scene builders, registered hooks and the id
// counters are kept.
void Runtime::Reset() {
    // Coroutine frames go first, while the objects their locals may refer to still exist.
    for (auto& r : routines_) if (r.handle) r.handle.destroy();
    routines_.clear();
    timers_.clear();
    for (Scene* s : {current_.get(), &persistent_}) {
        for (auto& r : s->roots_) DestroyTree(r.get());
        for (auto& r : s->roots_) graveyard_.push_back(std::move(r));
        // The pointers were moved out above, leaving empty entries that must not be walked again.
        s->roots_.clear();
    }
    current_ = std::make_unique<Scene>("Empty");
    // Dropped after the teardown, as its hooks may have queued further destroys.
    pendingObjects_.clear();
    pendingComponents_.clear();
    delayed_.clear();
    pendingScene_.clear();
    pendingAsync_.reset();
    // The lists hold raw pointers, so they are emptied before the graveyards free the components.
    updateList_.clear();
    lateList_.clear();
    fixedList_.clear();
    startQueue_.clear();
    componentGraveyard_.clear();
    graveyard_.clear();
    fixedAccumulator_ = 0;
    quitRequested_ = false;
    Time::deltaTime = Time::unscaledDeltaTime = 0;
    Time::timeScale = 1;
    Time::time = Time::fixedTime = Time::unscaledTime = 0;
    Time::realtimeSinceStartup = 0;
    Time::frameCount = 0;
}

}  // namespace engine
