/*
 * Runs the game's objects: it loads scenes, wakes, starts and destroys components, and drives each
 * frame through Tick. Scene loads and destroys are only recorded when asked for and carried out at
 * fixed points of Tick, so game code can ask for them from inside a hook. Components sit in one
 * list by slot; a removed one leaves an empty place until CompactComponents closes the gaps.
 * Delayed calls and routines are likewise marked as ended first and erased later, because hooks
 * may add or cancel entries while a pass holds indices into these lists.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/Audio.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"

namespace engine {

namespace {

// Waits compare game times that are sums of many frame steps.
constexpr double kTimeEpsilon = 1e-9;

// Parents come before their children. The child count is read again at each step, so a visit may
// add children and they are visited too.
template <class Visit>
void VisitTree(Object& object, Visit& visit) {
    visit(object);
    for (int i = 0; i < object.childCount(); ++i) VisitTree(object.child(i), visit);
}

}  // namespace

Engine::Engine(Prefs& prefs, std::uint64_t seed)
    : prefs_(prefs), random_(seed), physics_(std::make_unique<PhysicsWorld>(*this)) {
    // Both the delayed calls and the routines collect their due indices in this one buffer, so
    // those passes must not run inside one another.
    dueScratch_.reserve(64);
}

Engine::~Engine() {
    // By index: an OnDestroy may still create or move objects to the root.
    for (std::size_t i = 0; i < roots_.size(); ++i) TearDown(*roots_[i]);
    // The queues hold plain pointers into the trees, so they are emptied before the trees are
    // freed. Routine frames go before the objects as well, since their locals may still refer to
    // them.
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    for (auto& entry : routines_)
        if (entry.handle) entry.handle.destroy();
    routines_.clear();
    roots_.clear();
    // Last, so that what the OnDestroy hooks stored is written too.
    prefs_.Flush();
}

// ---------------------------------------------------------------------------------------------
// Scenes

int Engine::RegisterScene(std::string name, SceneBuilder builder) {
    // The position in this list is the build index, so the order of registration decides it.
    scenes_.emplace_back(std::move(name), std::move(builder));
    return static_cast<int>(scenes_.size()) - 1;
}

const std::string& Engine::SceneNameAt(int buildIndex) const {
    return scenes_.at(static_cast<std::size_t>(buildIndex)).first;
}

// With two scenes of the same name the one registered first is found; -1 means there is none.
int Engine::SceneIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].first == name) return static_cast<int>(i);
    return -1;
}

void Engine::LoadScene(std::string_view name) {
    const int index = SceneIndexOf(name);
    if (index < 0) {
        log_.Error("Scene '" + std::string(name) +
                   "' couldn't be loaded: it is not in the build list");
        return;
    }
    LoadScene(index);
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log_.Error("Scene at build position " + std::to_string(buildIndex) +
                   " couldn't be loaded: the build list has " + std::to_string(sceneCount()));
        return;
    }
    // Only noted here; the load runs at the start of the next Tick. The latest request wins: this
    // one drops a waiting asynchronous load, whose operation then never reports that it is done,
    // and LoadSceneAsync drops a waiting plain one.
    pendingScene_ = buildIndex;
    pendingAsync_.reset();
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
    const int index = SceneIndexOf(name);
    if (index < 0) {
        log_.Error("Scene '" + std::string(name) +
                   "' couldn't be loaded: it is not in the build list");
        return nullptr;
    }
    return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log_.Error("Scene at build position " + std::to_string(buildIndex) + " couldn't be loaded");
        return nullptr;
    }
    pendingAsync_ = std::make_shared<AsyncOperation>();
    pendingAsync_->sceneIndex_ = buildIndex;
    pendingScene_ = -1;
    return pendingAsync_;
}

int Engine::SubscribeSceneLoaded(SceneLoadedHandler handler) {
    // The id, not the position, names a subscription, since positions shift when cleared entries
    // are erased.
    sceneLoaded_.emplace_back(nextSubscription_, std::move(handler));
    return nextSubscription_++;
}

void Engine::UnsubscribeSceneLoaded(int subscription) {
    // Only cleared here: the list may be in the middle of being dispatched.
    for (auto& [id, handler] : sceneLoaded_)
        if (id == subscription) handler = nullptr;
}

void Engine::DontDestroyOnLoad(Object& object) {
    // A child is freed along with its parent, so keeping it alone would have no meaning.
    if (object.parent()) {
        log_.Warning("DontDestroyOnLoad only works for root objects: " + object.name());
        return;
    }
    object.persistent_ = true;
}

void Engine::RunPendingSceneLoad() {
    if (pendingAsync_) {
        AsyncOperation& op = *pendingAsync_;
        ++op.framesElapsed_;
        // Progress climbs to 0.9 and stays there until the scene may be activated. With
        // asyncLoadFrames at 3 it reads 0.3, 0.6 and 0.9, and the load itself runs in that third
        // frame if allowed. A setting below 1 counts as 1.
        const int frames = std::max(1, asyncLoadFrames);
        op.progress_ = std::min(
            0.9f, 0.9f * static_cast<float>(op.framesElapsed_) / static_cast<float>(frames));
        if (op.framesElapsed_ < frames || !op.allowSceneActivation) return;
        // Taken out of the member first, so that a load requested by the new scene's own hooks is
        // kept for the next frame and not wiped here. The plain load below does the same with
        // exchange.
        auto finished = std::move(pendingAsync_);
        PerformSceneLoad(finished->sceneIndex_);
        finished->progress_ = 1.0f;
        finished->isDone_ = true;
        return;
    }
    if (pendingScene_ < 0) return;
    const int index = std::exchange(pendingScene_, -1);
    PerformSceneLoad(index);
}

void Engine::PerformSceneLoad(int buildIndex) {
    // Tear down everything that is not persistent, in hierarchy order.
    std::vector<Object*> leavingRoots;
    for (auto& root : roots_)
        if (!root->persistent_) leavingRoots.push_back(root.get());
    for (Object* root : leavingRoots) TearDown(*root);
    // Has to come before the objects are freed: it follows parent pointers, and a queued destroy
    // left behind would point at freed memory.
    ForgetQueuedDestroysIn(leavingRoots);
    std::vector<std::unique_ptr<Object>> leaving;
    for (auto& root : roots_)
        if (!root->persistent_) leaving.push_back(std::move(root));
    std::erase(roots_, nullptr);
    // Every Ref into the old scene reads null before the first of its objects is freed.
    for (auto& object : leaving) FinishDestroy(*object);
    leaving.clear();
    CompactComponents();
    physics_->StartAfreshIfEmpty();
    prefs_.Flush();

    // Build the new scene without lifecycle, then wake it in hierarchy order.
    const std::size_t firstNewRoot = roots_.size();
    activeScene_ = Scene{scenes_[static_cast<std::size_t>(buildIndex)].first, buildIndex};
    // While this is set, Register holds back Awake, so the builder can finish the whole tree and
    // set fields before any component wakes. Persistent roots lie before firstNewRoot and aren't
    // woken again.
    building_ = true;
    scenes_[static_cast<std::size_t>(buildIndex)].second(*this);
    building_ = false;
    for (std::size_t i = firstNewRoot; i < roots_.size(); ++i) ActivateTree(*roots_[i]);

    // The handler is copied before the call, as it may unsubscribe itself or subscribe others and
    // so move the list. One subscribed during the dispatch is still called in it.
    for (std::size_t i = 0; i < sceneLoaded_.size(); ++i)
        if (auto handler = sceneLoaded_[i].second) handler(activeScene_, LoadSceneMode::Single);
    std::erase_if(sceneLoaded_, [](const auto& s) { return !s.second; });
}

// ---------------------------------------------------------------------------------------------
// Objects and lifecycle

Object& Engine::CreateObject(std::string name, Object* parent) {
    auto object = std::make_unique<Object>(*this, std::move(name));
    Object& ref = *object;
    ref.parent_ = parent;
    // A root starts active and a child takes over its parent's state. The owner, parent or root
    // list, holds the object by pointer, so the returned reference stays good when that list
    // grows.
    ref.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    (parent ? parent->children_ : roots_).push_back(std::move(object));
    return ref;
}

void Engine::Register(Component& component) {
    // The slot is the index into components_, which lets Unregister find the place without a
    // search.
    component.slot_ = static_cast<std::uint32_t>(components_.size());
    components_.push_back(&component);
    if (building_ || !component.gameObject().activeInHierarchy()) return;
    // Set before the call, so that Awake can't come round a second time if it switches its own
    // object. Awake may also disable the component or its object, or have it enabled already,
    // hence the checks after it.
    component.awoken_ = true;
    component.Awake();
    if (component.enabled_ && component.gameObject().activeInHierarchy() &&
        !component.enableCalled_)
        EnableComponent(component);
}

void Engine::EnableComponent(Component& component) {
    component.enableCalled_ = true;
    // Tells RunStarts that there is something to look for; without it the component would wait for
    // another one's enabling.
    startsPending_ = true;
    runningChanged_ = true;
    component.OnEnable();
}

void Engine::DisableComponent(Component& component) {
    // Cleared before the hook, so that an OnDisable which deactivates its own object doesn't bring
    // on a second one.
    component.enableCalled_ = false;
    runningChanged_ = true;
    component.OnDisable();
}

void Engine::ActivateTree(Object& object) {
    if (!object.activeInHierarchy_ || object.destroyPending_) return;
    // Awake runs for disabled components too, and OnEnable only for enabled ones. The flags make a
    // repeated call harmless for components already awake. Activity is read again each time round,
    // because an Awake may have switched the object off.
    for (Component* each = object.components_; each; each = each->next_) {
        Component& c = *each;
        if (c.destroyPending_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (c.enabled_ && !c.enableCalled_ && object.activeInHierarchy_) EnableComponent(c);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) ActivateTree(*object.children_[i]);
}

// Expects activeInHierarchy_ to be up to date for the subtree already, as that is how it picks the
// children to enter. Routines end here, but delayed calls stay and still come due while the object
// is inactive.
void Engine::DeactivateTree(Object& object) {
    for (Component* each = object.components_; each; each = each->next_) {
        Component& c = *each;
        StopRoutines(c);
        if (c.enableCalled_) DisableComponent(c);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i)
        if (!object.children_[i]->activeInHierarchy_) DeactivateTree(*object.children_[i]);
}

void Engine::Destroy(Object& object) {
    if (object.destroyPending_) return;
    // The object stays whole until RunDeferredDestroys at the end of the frame, and the flag keeps
    // it from being queued twice. Its children aren't flagged; they go with it.
    object.destroyPending_ = true;
    destroyQueue_.push_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    componentDestroyQueue_.push_back(&component);
}

// OnDisable and OnDestroy for a subtree, then its waits end.
void Engine::TearDown(Object& object) {
    auto visit = [this](Object& o) {
        // Nothing is freed here, so a hook can still reach the other objects that are leaving.
        // Components that never woke get no OnDestroy. Calls and routines are ended after the
        // hook, which also catches those the hook itself began.
        for (Component* c = o.components_; c; c = c->next_) {
            if (c->enableCalled_) DisableComponent(*c);
            if (c->awoken_) c->OnDestroy();
            CancelInvokes(*c);
            StopRoutines(*c);
        }
    };
    VisitTree(object, visit);
}

// Ends the lives of a torn-down subtree so that every Ref to it reads null.
void Engine::FinishDestroy(Object& object) {
    auto visit = [this](Object& o) {
        for (Component* c = o.components_; c; c = c->next_) {
            Unregister(*c);
            c->EndLife();
        }
        o.EndLife();
    };
    VisitTree(object, visit);
}

bool Engine::InAnySubtree(const Object* object, const std::vector<Object*>& roots) {
    // The object counts as part of its own subtree. The parents must still be alive for this walk.
    for (const Object* o = object; o; o = o->parent_)
        if (std::find(roots.begin(), roots.end(), o) != roots.end()) return true;
    return false;
}

// Forgets queued destroys inside subtrees that are about to be freed.
void Engine::ForgetQueuedDestroysIn(const std::vector<Object*>& freed) {
    std::erase_if(destroyQueue_, [&](Object* o) { return InAnySubtree(o, freed); });
    std::erase_if(componentDestroyQueue_,
                  [&](Component* c) { return InAnySubtree(&c->gameObject(), freed); });
}

void Engine::DestroyQueuedComponents() {
    // Taken as a batch, so that whatever an OnDestroy queues lands in a fresh queue, which the
    // loop in RunDeferredDestroys then picks up.
    const auto batch = std::exchange(componentDestroyQueue_, {});
    for (Component* c : batch) {
        if (c->gameObject().destroyPending_) continue;  // goes with its object
        if (c->enableCalled_) DisableComponent(*c);
        if (c->awoken_) c->OnDestroy();
        CancelInvokes(*c);
        StopRoutines(*c);
        Unregister(*c);
        c->EndLife();
        // Last, because the component is no longer its object's from here on.
        c->gameObject().Detach(*c);
    }
}

void Engine::DestroyQueuedObjects() {
    auto batch = std::exchange(destroyQueue_, {});
    // A destroyed ancestor takes its subtree along.
    std::erase_if(batch, [](Object* o) {
        for (Object* p = o->parent_; p; p = p->parent_)
            if (p->destroyPending_) return true;
        return false;
    });
    // All of the batch is torn down before any of it is freed, so the hooks of one object may
    // still use another. Those hooks can queue parts of the same subtrees again, which is why the
    // queues are cleared of them in between.
    for (Object* o : batch) TearDown(*o);
    ForgetQueuedDestroysIn(batch);
    for (Object* o : batch) {
        FinishDestroy(*o);
        auto& siblings = o->parent_ ? o->parent_->children_ : roots_;
        std::erase_if(siblings, [o](const std::unique_ptr<Object>& p) { return p.get() == o; });
    }
}

void Engine::RunDeferredDestroys() {
    // OnDestroy may destroy more; those go in the same frame.
    bool destroyed = false;
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        destroyed = true;
        DestroyQueuedComponents();
        DestroyQueuedObjects();
    }
    if (destroyed) CompactComponents();
}

// Frees the component's place in the list; passes running by index skip the empty place.
void Engine::Unregister(Component& component) {
    // The comparison keeps an outdated slot from emptying a place that another component holds.
    if (component.slot_ < components_.size() && components_[component.slot_] == &component)
        components_[component.slot_] = nullptr;
    runningChanged_ = true;
}

void Engine::CompactComponents() {
    // Keeps the order of the components but moves them, so it must not run during a pass by index.
    // The running lists hold such indices and are marked for rebuilding.
    std::erase(components_, nullptr);
    for (std::size_t i = 0; i < components_.size(); ++i)
        components_[i]->slot_ = static_cast<std::uint32_t>(i);
    runningChanged_ = true;
}

namespace {

// The first object of the subtree, in hierarchy order, that matches. An inactive object's
// descendants are inactive too, so a search among active objects skips its subtree.
template <class Match>
Object* FindInTree(Object& object, bool activeOnly, const Match& match) {
    if (activeOnly && !object.activeInHierarchy()) return nullptr;
    if (match(object)) return &object;
    for (int i = 0; i < object.childCount(); ++i)
        if (Object* found = FindInTree(object.child(i), activeOnly, match)) return found;
    return nullptr;
}

}  // namespace

template <class Match>
Object* Engine::FindFirst(bool activeOnly, const Match& match) const {
    // Hierarchy order means depth first: a root and all below it come before the next root.
    for (const std::unique_ptr<Object>& root : roots_)
        if (root)
            if (Object* found = FindInTree(*root, activeOnly, match)) return found;
    return nullptr;
}

Object* Engine::Find(std::string_view name) const {
    return FindFirst(true, [name](const Object& o) { return o.name() == name; });
}

Object* Engine::FindIncludingInactive(std::string_view name) const {
    return FindFirst(false, [name](const Object& o) { return o.name() == name; });
}

Object* Engine::FindWithTag(std::string_view tag) const {
    return FindFirst(true, [tag](const Object& o) { return o.tag() == tag; });
}

std::vector<Object*> Engine::FindObjectsWithTag(std::string_view tag) const {
    std::vector<Object*> found;
    // A match that never ends the search visits every active object.
    FindFirst(true, [&](Object& o) {
        if (o.tag() == tag) found.push_back(&o);
        return false;
    });
    return found;
}

void Engine::ForEachObject(const std::function<void(Object&)>& visit) const {
    auto walk = [&visit](Object& o) { visit(o); };
    // Inactive objects are visited too. The index allows a visit to create new roots.
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i]) VisitTree(*roots_[i], walk);
}

// ---------------------------------------------------------------------------------------------
// Frames

namespace {

int HookList(unsigned char hookBit) {
    // Maps the hook bits 1, 2 and 4 to the list positions 0, 1 and 2.
    return hookBit == 1 ? 0 : hookBit == 2 ? 1 : 2;
}

}  // namespace

template <class Hook>
void Engine::ForEachRunning(unsigned char hookBit, Hook hook) {
    // Most components of a scene sit on inactive objects (the levels and buses not in play), and
    // most of the rest (colliders, renderers, markers) have no frame hooks, so the pass walks a
    // list of the started and enabled ones with this hook, kept until one starts, is enabled or
    // disabled, goes, or turns out to have an empty hook. Should one of the first four happen
    // during the pass, the rest of it checks every later component as it comes, as if there
    // were no list. Components added during the pass have not started, so the growing list is
    // safe by index.
    if (runningChanged_ || emptyHookFound_) ListRunning();
    auto runs = [hookBit](const Component* c) {
        return c && c->started_ && c->enableCalled_ && c->enabled_ && !(c->emptyHooks_ & hookBit);
    };
    // An empty base hook marks itself during the call. That only asks for a new list before the
    // next pass; setting runningChanged_ instead would send this pass down the slower path for
    // nothing.
    auto call = [this, hookBit, &hook](Component& c) {
        hook(c);
        if (c.emptyHooks_ & hookBit) emptyHookFound_ = true;
    };
    const std::vector<std::uint32_t>& list = running_[HookList(hookBit)];
    for (std::size_t k = 0; k < list.size(); ++k) {
        const std::size_t index = list[k];
        if (Component* c = components_[index]; runs(c)) call(*c);
        if (!runningChanged_) continue;
        // Goes on just after the current component, so none is called twice. With 2, 5 and 9
        // listed, if 2 enables a component at 3 that started earlier, 3 still gets its turn in
        // this pass.
        for (std::size_t i = index + 1; i < components_.size(); ++i)
            if (Component* c = components_[i]; runs(c)) call(*c);
        return;
    }
}

// Each list is given room for what it holds and a little more at once, as the doubling of
// one grown a component at a time would leave up to half of it unused.
void Engine::ListRunning() {
    runningChanged_ = false;
    emptyHookFound_ = false;
    std::size_t counts[3] = {0, 0, 0};
    for (const Component* c : components_)
        if (c && c->started_ && c->enableCalled_)
            for (unsigned char bit :
                 {Component::kFixedUpdateHook, Component::kUpdateHook, Component::kLateUpdateHook})
                if (!(c->emptyHooks_ & bit)) ++counts[HookList(bit)];
    // Room is only ever added: a list that needs 80 places and has fewer gets 90.
    for (int i = 0; i < 3; ++i) {
        running_[i].clear();
        if (running_[i].capacity() < counts[i]) running_[i].reserve(counts[i] + counts[i] / 8);
    }
    // The indices go in ascending order, which a pass relies on when it leaves the list and walks
    // on from its current index.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        const Component* c = components_[i];
        if (!c || !c->started_ || !c->enableCalled_) continue;
        for (unsigned char bit :
             {Component::kFixedUpdateHook, Component::kUpdateHook, Component::kLateUpdateHook})
            if (!(c->emptyHooks_ & bit))
                running_[HookList(bit)].push_back(static_cast<std::uint32_t>(i));
    }
}

void Engine::Tick(float dt) {
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // The cap comes before the scale: a frame of 0.5 s with a maximum of 0.1 and a time scale of 2
    // advances the game by 0.2 s. While paused the frames and their hooks still run, with a delta
    // of 0.
    time_.deltaTime = paused_ ? 0.0f : std::min(dt, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    input_.BeginFrame();

    // Comes first so that the components of a new scene start and get their Update in this same
    // frame.
    RunPendingSceneLoad();
    RunStarts();
    RunFixedSteps();
    ForEachRunning(Component::kUpdateHook, [](Component& c) { c.Update(); });
    RunDelayedCalls();
    RunDueRoutines();
    ForEachRunning(Component::kLateUpdateHook, [](Component& c) { c.LateUpdate(); });

    // Destroys wait until no pass is running, and finished routines are dropped after them because
    // tearing down components stops more.
    RunEndOfFrameRoutines();
    RunDeferredDestroys();
    DropFinishedRoutines();
    prefs_.Tick();
    if (frameEnd_) frameEnd_();
}

// Only enabling makes a component ready to start, so without an enabling since the last pass
// there is nothing to look for.
void Engine::RunStarts() {
    if (!startsPending_) return;
    // Cleared before the walk: a Start that enables a component earlier in the list sets it again
    // for the next pass, while a later one is reached by this walk.
    startsPending_ = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || c->started_ || !c->enableCalled_ || !c->enabled_) continue;
        c->started_ = true;
        runningChanged_ = true;
        c->Start();
    }
}

void Engine::RunFixedSteps() {
    // Whatever doesn't fill a whole step is carried over: with a step of 0.02, a frame of 0.05
    // runs two steps and leaves 0.01.
    fixedAccumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    // A step of 0 would never use up the accumulator, and the loop would not end.
    if (step <= 0) return;
    const double frameTime = time_.time;
    const float frameDelta = time_.deltaTime;
    time_.inFixedStep = true;
    // During the steps the clock shows fixed time, so hooks read the step as their delta and
    // delays are counted from the step's own time. The frame's values are put back after the loop.
    time_.deltaTime = time_.fixedDeltaTime;
    while (fixedAccumulator_ + kTimeEpsilon >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        time_.time = time_.fixedTime;
        RunStarts();  // objects woken by the previous step's callbacks
        // Forces and moves made in FixedUpdate go into the physics step that follows, and its
        // contacts are reported before the next step begins.
        ForEachRunning(Component::kFixedUpdateHook, [](Component& c) { c.FixedUpdate(); });
        physics_->Step(time_.fixedDeltaTime);
        physics_->DispatchCallbacks();
    }
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
    time_.time = frameTime;
    RunStarts();  // objects woken during the fixed steps start before their first Update
}

void Engine::SetPaused(bool paused) {
    if (paused == paused_) return;
    // The state, sound and input are switched before the components are told, so their hooks see
    // the new state. Every component that has woken hears it, disabled and inactive ones included;
    // the flush comes after, to save what they store.
    paused_ = paused;
    audioListener_.pause = paused;
    input_.SetBlocked(paused);
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->awoken_) c->OnApplicationPause(paused);
    if (paused) prefs_.Flush();
}

void Engine::Quit() {
    // Only a request: the frame under way runs to its end.
    quitRequested_ = true;
    prefs_.Flush();
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Engine::ScheduleInvoke(Component& owner, std::function<void()> call, float seconds) {
    // The sequence number settles ties, so calls due at the same time run in the order they were
    // scheduled.
    delayed_.push_back({&owner, std::move(call), time_.time + seconds, nextSeq_++});
}

void Engine::CancelInvokes(const Component& owner) {
    // Clearing the owner marks the entry as dead. Erasing it here would shift the indices that
    // RunDelayedCalls may be holding.
    for (auto& d : delayed_)
        if (d.owner == &owner) d.owner = nullptr;
}

bool Engine::HasInvokes(const Component& owner) const {
    return std::any_of(delayed_.begin(), delayed_.end(),
                       [&](const DelayedCall& d) { return d.owner == &owner; });
}

void Engine::RunDelayedCalls() {
    // Only calls that were due when the pass began run now; new ones wait for a later frame.
    dueScratch_.clear();
    for (std::size_t i = 0; i < delayed_.size(); ++i)
        if (delayed_[i].owner && delayed_[i].due <= time_.time + kTimeEpsilon)
            dueScratch_.push_back(i);
    std::sort(dueScratch_.begin(), dueScratch_.end(), [this](std::size_t a, std::size_t b) {
        return delayed_[a].due != delayed_[b].due ? delayed_[a].due < delayed_[b].due
                                                  : delayed_[a].seq < delayed_[b].seq;
    });
    for (std::size_t index : dueScratch_) {
        if (!delayed_[index].owner) continue;  // cancelled by an earlier call
        // Moved out before it runs, because the call may schedule another and make delayed_
        // reallocate under it. With the owner cleared as well, a call under way no longer counts
        // as pending in HasInvokes.
        auto call = std::move(delayed_[index].call);
        delayed_[index].owner = nullptr;
        call();
    }
    std::erase_if(delayed_, [](const DelayedCall& d) { return d.owner == nullptr; });
}

// ---------------------------------------------------------------------------------------------
// Routines

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
    if (!owner.gameObject().activeInHierarchy()) {
        log_.Error("Routine couldn't be started because the object '" + owner.gameObject().name() +
                   "' is inactive");
        return 0;
    }
    Routine::Handle handle = routine.Release();
    const RoutineId id = nextRoutineId_++;
    // The engine owns the routine's frame from here on and has to destroy it. The entry must be in
    // the list before the first part runs, since a wait in that part looks it up by id.
    handle.promise().engine = this;
    handle.promise().id = id;
    routines_.push_back({handle, &owner, id, Wait::Running, 0, 0, false, false});
    Resume(routines_.size() - 1);
    return id;
}

Engine::RoutineEntry* Engine::FindRoutine(RoutineId id) {
    // Stopped routines are found too until the end of the frame. The pointer is good only until
    // routines_ grows.
    for (auto& entry : routines_)
        if (entry.id == id) return &entry;
    return nullptr;
}

void Engine::StopRoutine(RoutineId id) {
    RoutineEntry* entry = FindRoutine(id);
    if (!entry || entry->stopped) return;
    entry->stopped = true;
    // A routine stopped while it runs (by itself or by one it started) runs on until its next
    // wait; its frame goes when it suspends.
    if (!entry->running && entry->handle) {
        entry->handle.destroy();
        // Cleared so that the frame can't be destroyed twice. The entry stays in place, as a pass
        // may hold its index.
        entry->handle = {};
    }
}

void Engine::StopRoutines(const Component& owner) {
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].owner == &owner) StopRoutine(routines_[i].id);
}

void Engine::WaitRoutine(RoutineId id, Wait wait, double seconds) {
    RoutineEntry* entry = FindRoutine(id);
    assert(entry && "a waiting routine must be known to the engine");
    // The wait only records what the routine is waiting for; the matching pass resumes it. The new
    // sequence number makes routines due together resume in the order their waits began.
    entry->wait = wait;
    entry->due = time_.time + seconds;
    entry->seq = nextSeq_++;
}

void Engine::Resume(std::size_t entryIndex) {
    Routine::Handle handle = routines_[entryIndex].handle;
    const RoutineId id = routines_[entryIndex].id;
    // A routine that doesn't wait again keeps this state, and so neither pass would pick it up.
    routines_[entryIndex].wait = Wait::Running;
    routines_[entryIndex].running = true;
    handle.resume();
    // The entry may have moved while the routine ran and started others.
    RoutineEntry* entry = FindRoutine(id);
    entry->running = false;
    // A routine that ran to its end is marked like a stopped one, so DropFinishedRoutines takes
    // both.
    if (entry->stopped || handle.done()) {
        handle.destroy();
        entry->handle = {};
        entry->stopped = true;
    }
}

void Engine::RunDueRoutines() {
    dueScratch_.clear();
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        const RoutineEntry& r = routines_[i];
        if (!r.stopped && r.wait == Wait::Seconds && r.due <= time_.time + kTimeEpsilon)
            dueScratch_.push_back(i);
    }
    std::sort(dueScratch_.begin(), dueScratch_.end(), [this](std::size_t a, std::size_t b) {
        return routines_[a].due != routines_[b].due ? routines_[a].due < routines_[b].due
                                                    : routines_[a].seq < routines_[b].seq;
    });
    // The list was fixed before the first routine resumed, so one that waits 0 seconds again
    // resumes next frame and can't hold up this one. A routine earlier in the list may have
    // stopped a later one, hence the check.
    for (std::size_t index : dueScratch_)
        if (!routines_[index].stopped) Resume(index);
}

void Engine::RunEndOfFrameRoutines() {
    dueScratch_.clear();
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (!routines_[i].stopped && routines_[i].wait == Wait::EndOfFrame)
            dueScratch_.push_back(i);
    // There are no due times to compare here, so only the order in which the waits began counts.
    std::sort(dueScratch_.begin(), dueScratch_.end(),
              [this](std::size_t a, std::size_t b) { return routines_[a].seq < routines_[b].seq; });
    for (std::size_t index : dueScratch_)
        if (!routines_[index].stopped) Resume(index);
}

void Engine::DropFinishedRoutines() {
    // Both conditions are needed: a routine stopped while it was running keeps its handle until
    // Resume has destroyed the frame.
    std::erase_if(routines_, [](const RoutineEntry& r) { return r.stopped && !r.handle; });
}

}  // namespace engine
