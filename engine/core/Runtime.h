#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

struct Template;

// Completion of a scene load in the background.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
    std::string sceneName;
};

// The frame loop, the objects of the loaded scenes, destruction, waits and
// scene changes. One instance for the run.
class Runtime {
public:
    static Runtime& Get();

    // One frame of frameSeconds (real time): fixed steps, Update, waits,
    // LateUpdate, destruction, pending scene load.
    void Tick(float frameSeconds);

    // Creates an empty object under parent (null: scene root). It is active.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);

    void Destroy(GameObject* go, float delaySeconds = 0);
    void Destroy(Component* c, float delaySeconds = 0);
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* c);

    // Waits owned by a component: ended without running when the owner is
    // destroyed. realtime waits ignore the time scale.
    using TimerId = uint64_t;
    TimerId After(Component* owner, float seconds, std::function<void()> fn, bool realtime = false);
    void CancelTimer(TimerId id);
    void StartCoroutine(Component* owner, Coroutine co);
    void StopCoroutines(Component* owner);

    // Scenes.
    Scene& currentScene() { return *current_; }
    Scene& persistentScene() { return persistent_; }
    const std::string& activeSceneName() const { return current_->name(); }
    // Takes effect at the end of the frame.
    void LoadScene(const std::string& name);
    // Completes on a later frame, then replaces the current scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Builds a scene at once (tests, start-up). False when it cannot be loaded.
    bool LoadSceneNow(const std::string& name);
    // Scenes made by code instead of a data file.
    void RegisterSceneBuilder(const std::string& name, std::function<void()> build);
    // Called when a scene asked for with LoadScene or LoadSceneAsync does not
    // load (the old scene stays): its name and why, as logged. Without one the
    // old scene simply stays.
    using SceneLoadFailed = std::function<void(const std::string& scene, const std::string& error)>;
    void SetSceneLoadFailedHandler(SceneLoadFailed handler) { sceneLoadFailed_ = std::move(handler); }

    // Hooks for engine modules (collision runs after each fixed step's FixedUpdate).
    using Hook = std::function<void()>;
    int AddFixedStepHook(Hook h);
    int AddEndOfFrameHook(Hook h);
    void RemoveHook(int id);
    // Told the name of each scene that has loaded (its objects awake); an id
    // for RemoveHook. Tests and tools watch the scene changes through it.
    using SceneHook = std::function<void(const std::string& scene)>;
    int AddSceneLoadedHook(SceneHook h);

    // Application events.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // A failure the run must end with (a file that was not written): the
    // executable's exit code, the highest one reported. Reset keeps it, as
    // objects torn down by it may still report; taking it clears it.
    void ReportExitCode(int code) { exitCode_ = std::max(exitCode_, code); }
    int TakeExitCode() { int c = exitCode_; exitCode_ = 0; return c; }

    // Visits every root (persistent first, then the current scene).
    void ForEachRoot(const std::function<void(GameObject&)>& fn);
    // All components of active objects in hierarchy order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        ForEachRoot([&](GameObject& g) {
            for (auto* t : g.GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
        });
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    // Destroys everything and resets the clocks (tests, shutdown).
    void Reset();

    // Called by GameObject/Component; not for game code.
    void OnComponentAttached(Component* c);
    void QueueStart(Component* c);
    void MakeRoot(std::unique_ptr<GameObject> go, bool persistent);
    std::unique_ptr<GameObject> DetachRoot(GameObject* go);
    size_t objectCount() const;
    // While loading, components are created without Awake; AwakeTree then
    // wakes a finished tree in data order.
    void BeginLoading() { ++loading_; }
    void EndLoading() { --loading_; }
    bool isLoading() const { return loading_ > 0; }
    void AwakeTree(GameObject* root);
    // Where new root objects go while a scene is being built (null: current).
    void SetBuildTarget(Scene* s) { buildTarget_ = s; }

private:
    Runtime();
    void RunStarts();
    void RunList(std::vector<Component*>& list, Component::Hook hook);
    void RunTimers();
    void ProcessDestroys();
    void ProcessSceneLoad();
    void Compact(std::vector<Component*>& list, Component::Hook hook);
    // Puts a component whose object became active back into the lists it left.
    void Wake(Component* c);
    void FreeGraveyard();
    void DestroyTree(GameObject* go);
    // Empty when the scene loaded, else why not.
    std::string DoLoadScene(const std::string& name);

    struct Timer {
        TimerId id;
        Ref<Component> owner;
        bool hasOwner;
        float remaining;
        bool realtime;
        std::function<void()> fn;
    };
    struct Routine {
        Ref<Component> owner;
        coro::coroutine_handle<Coroutine::promise_type> handle;
        float remaining = 0;
        bool realtime = false;
    };
    struct Delayed {
        Ref<GameObject> go;
        Ref<Component> comp;
        float remaining;
    };

    Scene persistent_{"DontDestroyOnLoad"};
    std::unique_ptr<Scene> current_;
    std::vector<Component*> updateList_, lateList_, fixedList_;
    std::vector<Component*> startQueue_;
    std::vector<Ref<GameObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    std::vector<Delayed> delayed_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Timer> timers_;
    std::vector<Routine> routines_;
    TimerId nextTimer_ = 1;
    float fixedAccumulator_ = 0;
    std::string pendingScene_;
    std::shared_ptr<AsyncOperation> pendingAsync_;
    int asyncFramesLeft_ = 0;
    std::vector<std::pair<std::string, std::function<void()>>> builders_;
    SceneLoadFailed sceneLoadFailed_;
    std::vector<std::pair<int, Hook>> fixedHooks_, endHooks_;
    std::vector<std::pair<int, SceneHook>> sceneHooks_;
    int nextHook_ = 1;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    bool inFrame_ = false;
    int loading_ = 0;
    Scene* buildTarget_ = nullptr;
    uint64_t nextSeq_ = 1;
    // The list being walked, its position and its end (a wake inserts into it).
    std::vector<Component*>* walkList_ = nullptr;
    size_t walkIndex_ = 0, walkEnd_ = 0;
    friend class GameObject;
    friend class Component;
};

// Short free functions for the runtime's most used calls: make an object in
// the scene being built, destroy one now or after a delay.
inline GameObject* NewObject(std::string name, Transform* parent = nullptr) { return Runtime::Get().CreateObject(std::move(name), parent); }
inline void Destroy(GameObject* go, float delay = 0) { Runtime::Get().Destroy(go, delay); }
inline void Destroy(Component* c, float delay = 0) { Runtime::Get().Destroy(c, delay); }
inline void DestroyImmediate(GameObject* go) { Runtime::Get().DestroyImmediate(go); }

}  // namespace engine
