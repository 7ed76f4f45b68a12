#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class btTypedConstraint;

namespace engine {

class Rigidbody;

// Holds one point of this object's Rigidbody to one point of another body, leaving both free
// to turn about it (a tow hitch). The two bodies no longer collide with each other while
// joined. The joint acts while it is enabled and both bodies are in the world, and joins them
// again by itself after either body was rebuilt or left and re-entered the world; disabling or
// destroying the component lets go.
class BallJoint : public Component {
public:
    BallJoint();
    ~BallJoint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor;           // in this object's frame
    Vector3 connectedAnchor;  // in the connected body's object frame

    // The bodies are held together by the physics world now.
    bool joined() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Before every physics step: make sure the constraint between the two live bodies is in.
    void Refresh();
    void Release();

    std::unique_ptr<btTypedConstraint> constraint_;
    const void* joinedA_ = nullptr;  // the Bullet bodies the constraint was made for
    const void* joinedB_ = nullptr;
    int preStep_ = 0;
};

}  // namespace engine
