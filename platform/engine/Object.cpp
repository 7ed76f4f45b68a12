/*
 * Keeps the scene tree and each object's component list consistent while objects are renamed,
 * moved, switched and destroyed. Ownership runs downwards: a parent, or the engine for a root,
 * holds its children, and an object frees its components. SetActive and SetParent make their
 * change first, then hand the earlier active state to ApplyActiveChange, which refreshes the
 * subtree and tells the engine of a difference.
 */
#include "engine/Object.h"

#include <cassert>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"

namespace engine {

Object::Object(Engine& engine, std::string name)
    : engine_(engine),
      name_(&engine.names().Keep(std::move(name))),
      tag_(&engine.names().Keep(kUntagged)),
      transform_(*this) {}

void Object::SetName(std::string name) {
    name_ = &engine_.names().Keep(std::move(name));
}

void Object::SetTag(std::string tag) {
    tag_ = &engine_.names().Keep(std::move(tag));
}

Object::~Object() {
    // Each component is unlinked before it is deleted, so the list never leads to a dying one;
    // child objects go afterwards, with children_.
    while (Component* c = components_) {
        components_ = c->next_;
        delete c;
    }
}

bool Object::persistent() const {
    const Object* root = this;
    while (root->parent_) root = root->parent_;
    return root->persistent_;
}

void Object::Attach(std::unique_ptr<Component> component) {
    Component& c = *component.release();
    c.object_ = this;
    Component** end = &components_;
    while (*end) end = &(*end)->next_;
    *end = &c;
    // Registered last, when the component already knows its object and is in the list.
    engine_.Register(c);
}

void Object::Detach(Component& component) {
    // Walking the links rather than the nodes lets the first component be removed like the others.
    for (Component** link = &components_; *link; link = &(*link)->next_)
        if (*link == &component) {
            *link = component.next_;
            delete &component;
            return;
        }
}

int Object::componentCount() const {
    int count = 0;
    for (const Component* c = components_; c; c = c->next_) ++count;
    return count;
}

Component& Object::component(int index) const {
    Component* c = components_;
    for (int i = 0; c && i < index; ++i) c = c->next_;
    // A negative index skips the loop and leaves c at the head, hence the second test.
    if (!c || index < 0)
        throw std::out_of_range("Object::component: no component " + std::to_string(index) +
                                " on " + name());
    return *c;
}

void Object::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : children_) c->RefreshActiveInHierarchy(activeInHierarchy_);
}

// Recomputes the subtree's active state and sends OnEnable or OnDisable where it changed.
void Object::ApplyActiveChange(bool wasActive) {
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    // While building_ is set, the flags change but neither engine call is made.
    if (engine_.building_ || wasActive == activeInHierarchy_) return;
    if (activeInHierarchy_)
        engine_.ActivateTree(*this);
    else
        engine_.DeactivateTree(*this);
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = activeInHierarchy_;
    activeSelf_ = active;
    ApplyActiveChange(wasActive);
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    assert(parent != this && "an object cannot be its own parent");
    if (parent == parent_) return;
    for (Object* p = parent; p; p = p->parent_)
        assert(p != this && "an object cannot be moved under its own child");

    // World pose and active state are read before the move, as both depend on the parent.
    const Vector3 worldPosition = transform_.position();
    const Quaternion worldRotation = transform_.rotation();
    const bool wasActive = activeInHierarchy_;

    auto& from = parent_ ? parent_->children_ : engine_.roots_;
    std::unique_ptr<Object> self;
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it->get() == this) {
            // Taken out of its slot first, so that erase does not destroy the object.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    }
    assert(self && "object missing from its owner");
    parent_ = parent;
    (parent ? parent->children_ : engine_.roots_).push_back(std::move(self));
    transform_.MarkStale();

    if (worldPositionStays)
        transform_.SetPositionAndRotation(worldPosition, worldRotation);
    else
        transform_.SetLocalPosition(transform_.localPosition());  // counts as a move

    ApplyActiveChange(wasActive);
}

Object* Object::FindChild(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    // Siblings may share a name: for "A/B", a first A without a B is passed over and the next A is
    // searched.
    for (auto& c : children_) {
        if (*c->name_ != head) continue;
        if (slash == std::string_view::npos) return c.get();
        if (Object* found = c->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace engine
