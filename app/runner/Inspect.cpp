/*
 * Prints what the game's scenes contain without playing them. For each build index InScene sets up
 * a fresh engine and hands it to a visitor, which writes either the buttons or the object tree. No
 * state passes from one scene to the next, so the order of visits does not affect what a scene
 * shows.
 */
#include "runner/Inspect.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/Scenes.h"

namespace runner {

namespace {

// typeid on a reference gives the component's real class, not engine::Component. The part up to
// the last "::" is cut, so game::AiCar prints as AiCar; if demangling fails the raw name is used.
std::string TypeName(const engine::Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 ? demangled.get() : mangled;
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string PathOf(const engine::Object& object) {
    return object.parent() ? PathOf(*object.parent()) + "/" + object.name() : object.name();
}

// Builds one scene in an engine of its own, with an empty store, and runs its first frame.
template <class Visit>
void InScene(int buildIndex, Visit visit) {
    // Declared before the engine that uses it, so it is destroyed after it.
    engine::MemoryPrefs prefs;
    engine::Engine engine(prefs);
    game::content::RegisterScenes(engine);
    engine.LoadScene(buildIndex);
    engine.Tick(1.0f / 60.0f);
    visit(engine);
}

// Registering is enough to count the scenes; none is loaded here.
int SceneCount() {
    engine::MemoryPrefs prefs;
    engine::Engine engine(prefs);
    game::content::RegisterScenes(engine);
    return engine.sceneCount();
}

void PrintTree(std::FILE* out, const engine::Object& object, int depth) {
    std::string components;
    for (int i = 0; i < object.componentCount(); ++i)
        components += (i ? ", " : "") + TypeName(object.component(i));
    // The width applies to an empty string and so yields pure indentation: depth 3 gives six
    // spaces.
    std::fprintf(out, "%*s%s  [tag %s, layer %d, %s]%s%s\n", depth * 2, "", object.name().c_str(),
                 object.tag().c_str(), object.layer(), object.activeSelf() ? "active" : "inactive",
                 components.empty() ? "" : "  ", components.c_str());
    for (int i = 0; i < object.childCount(); ++i) PrintTree(out, object.child(i), depth + 1);
}

}  // namespace

void ListButtons(std::FILE* out) {
    for (int index = 0, count = SceneCount(); index < count; ++index) {
        InScene(index, [&](engine::Engine& engine) {
            std::fprintf(out, "%s\n", engine.activeScene().name.c_str());
            engine.ForEachObject([&](engine::Object& object) {
                // Persistent objects are listed under scene 0 alone, so they do not repeat under
                // later scenes.
                if (object.persistent() && index != 0) return;
                const auto* button = object.GetComponent<engine::Button>();
                if (!button) return;
                std::string handlers;
                for (const auto& h : button->handlers())
                    handlers += (handlers.empty() ? "" : ", ") + h.name;
                std::fprintf(out, "  %s -> %s\n", PathOf(object).c_str(), handlers.c_str());
            });
        });
    }
}

bool ListObjects(std::FILE* out, const std::string& scene) {
    bool found = false;
    for (int index = 0, count = SceneCount(); index < count; ++index) {
        InScene(index, [&](engine::Engine& engine) {
            // The name is known once the scene is loaded, so every scene is built even when one is
            // asked for. This return leaves the visitor, not the loop.
            if (!scene.empty() && engine.activeScene().name != scene) return;
            found = true;
            std::fprintf(out, "%s (build position %d)\n", engine.activeScene().name.c_str(), index);
            // The persistence test is made on roots; their children are printed along with them.
            for (int i = 0; i < engine.rootCount(); ++i)
                if (!engine.root(i).persistent() || index == 0) PrintTree(out, engine.root(i), 1);
        });
    }
    return found;
}

}  // namespace runner
