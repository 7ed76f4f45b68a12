#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {

class Engine;

// The tag of an object nobody has tagged.
inline constexpr char kUntagged[] = "Untagged";

// A scene object: name, tag, layer, active flag, parent and children, one transform and the
// components it owns. Create objects through Engine::CreateObject.
class Object : public Lifetime {
public:
    Object(Engine& engine, std::string name);
    ~Object();

    const std::string& name() const { return *name_; }
    void SetName(std::string name);
    const std::string& tag() const { return *tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return *tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Shows or hides the object and its subtree, calling OnEnable or OnDisable where that changes.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return engine_; }

    Object* parent() const { return parent_; }
    // Moves this object under a new parent (or to the scene root with nullptr).
    void SetParent(Object* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge unsigned value
    // and is caught too.
    Object& child(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
    // Direct child by name, or a path of names separated by '/'.
    Object* FindChild(std::string_view path) const;
    bool persistent() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move; the component lives on the heap, so the reference stays valid
        // when components_ grows.
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (Component* c = components_; c; c = c->next_)
            if (auto* t = dynamic_cast<T*>(c); t && !c->destroyPending_) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    int componentCount() const;
    // In the order they were added; throws std::out_of_range past the last.
    Component& component(int index) const;

private:
    friend class Engine;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);
    // Takes a component out of the list and frees it.
    void Detach(Component& component);
    void RefreshActiveInHierarchy(bool parentActive);
    void ApplyActiveChange(bool wasActive);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    int layer_ = 0;
    Engine& engine_;
    // A scene has a handful of tags over hundreds of objects, and its objects' names repeat as
    // well (every bus has the same parts, every level the same markers): each text is kept
    // once, and objects point at theirs.
    const std::string* name_;
    const std::string* tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool persistent_ = false;
    Object* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Object>> children_;
    // The components it owns, in the order they were added, each linked to the next: most
    // objects have one or two, which a list of their own would keep on the heap besides.
    Component* components_ = nullptr;
};

// Defined down here because the call needs the complete Object type.
template <class T>
T* Component::GetComponent() const {
    return gameObject().GetComponent<T>();
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    // An inactive object makes its descendants inactive as well, so the whole branch can be
    // skipped.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (auto& c : children_)
        if (T* found = c->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
void Object::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (Component* c = components_; c; c = c->next_)
        if (auto* t = dynamic_cast<T*>(c); t && !c->destroyPending_) out.push_back(t);
    for (auto& c : children_) c->CollectInChildren(out, includeInactive);
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}

template <class T>
T* Object::GetComponentInParent() const {
    // Starts at this object and, unlike the downward searches, ignores the active state.
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine
