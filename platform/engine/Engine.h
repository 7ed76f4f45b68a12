#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Names.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/ScreenGui.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"

namespace engine {

class Button;
class Prefs;
class PhysicsWorld;

// Owns the objects, the scenes and the frame loop. One frame is Tick(dt); its order is fixed:
//  1. pending scene load: tear down the old scene, keep persistent objects, build the new one,
//     Awake and OnEnable in hierarchy order, then the scene-loaded event;
//  2. Start for every enabled component on an active object that has not started;
//  3. fixed steps while the accumulated scaled time allows: FixedUpdate, physics step,
//     trigger and contact callbacks;
//  4. Update;
//  5. due delayed calls, then due routine resumptions, each in due-time order;
//  6. LateUpdate;
//  7. end of frame: routines waiting for it, deferred destroys, the front-end's frame handler.
class Engine {
public:
    explicit Engine(Prefs& prefs, std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Log& log() { return log_; }
    Prefs& prefs() { return prefs_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Services& services() { return services_; }
    const Services& services() const { return services_; }
    AudioListener& audioListener() { return audioListener_; }
    const AudioListener& audioListener() const { return audioListener_; }
    // The names and tags of this engine's objects, each text kept once.
    Names& names() { return names_; }
    PhysicsWorld& physics() { return *physics_; }
    // Screen size in pixels; set by the run before the first frame.
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    // --- Scenes ---
    // Adds a scene to the build list; returns its build position.
    int RegisterScene(std::string name, SceneBuilder builder);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    const std::string& SceneNameAt(int buildIndex) const;
    int SceneIndexOf(std::string_view name) const;  // -1 when unknown
    // Replaces the current scene at the start of the next frame.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Frames a background load takes before the scene replaces the current one.
    int asyncLoadFrames = 10;
    const Scene& activeScene() const { return activeScene_; }
    bool sceneLoadPending() const { return pendingScene_ >= 0 || pendingAsync_ != nullptr; }

    using SceneLoadedHandler = std::function<void(const Scene&, LoadSceneMode)>;
    int SubscribeSceneLoaded(SceneLoadedHandler handler);
    void UnsubscribeSceneLoaded(int subscription);
    // Keeps a root object and its subtree alive across scene loads.
    void DontDestroyOnLoad(Object& object);

    // --- Objects ---
    Object& CreateObject(std::string name, Object* parent = nullptr);
    // Takes effect at the end of the frame.
    void Destroy(Object& object);
    void Destroy(Component& component);
    // Lookups among objects active in the hierarchy, in hierarchy order.
    Object* Find(std::string_view name) const;
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindObjectsWithTag(std::string_view tag) const;
    // Any object, active or not (tools and tests).
    Object* FindIncludingInactive(std::string_view name) const;
    int rootCount() const { return static_cast<int>(roots_.size()); }
    Object& root(int index) const { return *roots_.at(static_cast<std::size_t>(index)); }
    template <class T>
    T* FindObjectOfType() const;
    // Visits every object in hierarchy order, active or not.
    void ForEachObject(const std::function<void(Object&)>& visit) const;

    // --- Frames ---
    void Tick(float dt);
    // Pauses or resumes the application, as a full-screen ad or another app covering it does.
    // While paused, frames still run on unscaled time, yet game time stands still (no fixed
    // steps, waits or game-time deltas), the audio listener is paused, so every source resumes
    // where it was, and input reaches no reader. A change sends OnApplicationPause to every
    // awake component; the store is flushed on pause.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // Asks the run to end after this frame; the store is flushed.
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    void SetFrameEndHandler(std::function<void()> handler) { frameEnd_ = std::move(handler); }
    // Whether a front-end draws the frames (a window, the page). Headless runs draw none, so what
    // only a picture shows, such as the visual wheels' poses, is not kept up there.
    bool framesDrawn() const { return framesDrawn_; }
    void SetFramesDrawn(bool drawn) { framesDrawn_ = drawn; }

    // --- Recording and playing back ---
    // Game time not yet taken by a fixed step. Together with time() and the random state it is
    // where a stretch of frames starts; playing the same frames from the same start repeats it.
    double fixedAccumulator() const { return fixedAccumulator_; }
    void SetFixedAccumulator(double seconds) { fixedAccumulator_ = seconds; }
    // Hears every button click that happens (Button::Click), after the button's handlers ran;
    // none unsets it.
    using ClickWatcher = std::function<void(const Button& button)>;
    void SetClickWatcher(ClickWatcher watcher) { clickWatcher_ = std::move(watcher); }
    void NoteClick(const Button& button) {
        if (clickWatcher_) clickWatcher_(button);
    }

private:
    friend class Object;
    friend class Component;
    friend struct WaitForSeconds;
    friend struct WaitForEndOfFrame;
    friend class ModalPage;
    friend const Object* TopModalPage(const Engine& engine);

    struct DelayedCall {
        Component* owner;
        std::function<void()> call;
        double due;
        std::uint64_t seq;
    };
    enum class Wait { Running, Seconds, EndOfFrame };
    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner;
        RoutineId id;
        Wait wait;
        double due;
        std::uint64_t seq;
        bool stopped;
        bool running;
    };

    // Lifecycle
    void Register(Component& component);
    void ActivateTree(Object& object);
    void DeactivateTree(Object& object);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void TearDown(Object& object);
    void FinishDestroy(Object& object);
    void Unregister(Component& component);
    void CompactComponents();

    // Frame steps
    void RunPendingSceneLoad();
    void PerformSceneLoad(int buildIndex);
    void RunStarts();
    void RunFixedSteps();
    void RunDelayedCalls();
    void RunDueRoutines();
    void RunEndOfFrameRoutines();
    void RunDeferredDestroys();
    void DestroyQueuedComponents();
    void DestroyQueuedObjects();
    void ForgetQueuedDestroysIn(const std::vector<Object*>& freed);
    static bool InAnySubtree(const Object* object, const std::vector<Object*>& roots);
    template <class Match>
    Object* FindFirst(bool activeOnly, const Match& match) const;
    template <class Hook>
    void ForEachRunning(unsigned char hookBit, Hook hook);
    void ListRunning();

    // Waiting
    void ScheduleInvoke(Component& owner, std::function<void()> call, float seconds);
    void CancelInvokes(const Component& owner);
    bool HasInvokes(const Component& owner) const;
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);
    void Resume(std::size_t entryIndex);
    void WaitRoutine(RoutineId id, Wait wait, double seconds);
    RoutineEntry* FindRoutine(RoutineId id);
    void DropFinishedRoutines();

    Prefs& prefs_;
    Time time_;
    Log log_;
    Input input_;
    Random random_;
    Services services_;
    AudioListener audioListener_;
    Names names_;  // outlives the objects, which point into it
    Screen screen_;
    std::unique_ptr<PhysicsWorld> physics_;

    std::vector<std::pair<std::string, SceneBuilder>> scenes_;
    Scene activeScene_;
    int pendingScene_ = -1;
    std::shared_ptr<AsyncOperation> pendingAsync_;
    std::vector<std::pair<int, SceneLoadedHandler>> sceneLoaded_;
    int nextSubscription_ = 1;
    bool building_ = false;

    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<Component*> components_;  // every live component, in the order it was added
    std::vector<Object*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    // Per frame hook (fixed step, frame, late frame): indexes in components_ of the started,
    // enabled components whose hook is not known to be empty, valid while runningChanged_ is
    // false. A component found to have an empty hook sets emptyHookFound_, so that the next
    // pass lists again without it.
    std::vector<std::uint32_t> running_[3];
    bool runningChanged_ = true;
    bool emptyHookFound_ = false;
    bool startsPending_ = false;  // a component was enabled since the last start pass

    std::vector<DelayedCall> delayed_;
    std::vector<RoutineEntry> routines_;
    std::vector<std::size_t> dueScratch_;
    std::uint64_t nextSeq_ = 1;
    RoutineId nextRoutineId_ = 1;

    // Page objects of the enabled modal pages, in the order they were shown.
    std::vector<const Object*> modalPages_;

    double fixedAccumulator_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    std::function<void()> frameEnd_;
    bool framesDrawn_ = false;
    ClickWatcher clickWatcher_;
};

template <class T>
T* Engine::FindObjectOfType() const {
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c); t && c->gameObject().activeInHierarchy()) return t;
    return nullptr;
}

}  // namespace engine
