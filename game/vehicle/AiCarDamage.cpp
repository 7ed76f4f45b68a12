#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Mesh.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/AiCar.h"
#include "kit/DetachableBodyPart.h"
#include "kit/VehicleRegistry.h"
#include "kit/VehicleTrailer.h"
#include "kit/WheelComponent.h"

namespace game {

namespace {

// A deformable mesh filter that still exists and whose mesh can be read, or null.
engine::MeshFilter* Readable(const engine::Ref<engine::MeshFilter>& entry) {
    engine::MeshFilter* filter = entry.get();
    return filter && filter->sharedMesh && filter->sharedMesh->isReadable ? filter : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

void AiCar::InitDamage() {
    if (deformableMeshFilters.empty()) CollectDeformableMeshes();
    LoadOriginalMeshData();
    if (contactSparkle()) CreateSparklePool();
    detachableParts.clear();
    for (kit::DetachableBodyPart* part :
         gameObject().GetComponentsInChildren<kit::DetachableBodyPart>())
        detachableParts.emplace_back(part);
}

// A list set in the scene is used as it is; otherwise every readable mesh of the body, the
// wheel models left out (they turn, so a dent would spin with them).
void AiCar::CollectDeformableMeshes() {
    for (engine::MeshFilter* filter : gameObject().GetComponentsInChildren<engine::MeshFilter>()) {
        if (!filter->sharedMesh) continue;
        if (!filter->sharedMesh->isReadable) {
            engine().log().Error("Not deformable mesh detected. Mesh of the " +
                                 filter->gameObject().name() +
                                 " isReadable is false; Read/Write must be enabled in import "
                                 "settings for this model!");
            continue;
        }
        if (IsWheelModelPart(filter->gameObject())) continue;
        deformableMeshFilters.emplace_back(filter);
    }
}

bool AiCar::IsWheelModelPart(const engine::Object& object) const {
    const std::array<const engine::Object*, 4> models{
        FrontLeftWheelTransform.get(), FrontRightWheelTransform.get(), RearLeftWheelTransform.get(),
        RearRightWheelTransform.get()};
    for (const engine::Object* o = &object; o && o != &gameObject(); o = o->parent())
        if (std::find(models.begin(), models.end(), o) != models.end()) return true;
    return false;
}

void AiCar::LoadOriginalMeshData() {
    std::vector<originalMeshVerts> data(deformableMeshFilters.size());
    for (std::size_t i = 0; i < deformableMeshFilters.size(); ++i)
        if (const engine::MeshFilter* filter = Readable(deformableMeshFilters[i]))
            data[i].meshVerts = filter->sharedMesh->vertexArray();
    originalMeshData = std::move(data);
}

// Made once, so that impacts never create particle systems.
void AiCar::CreateSparklePool() {
    engine::Object* holder = allContactParticles.get();
    assert(holder && "the contact particles' holder is made before the damage set-up");
    for (int i = 0; i < maximumContactSparkle; ++i) {
        engine::Object& sparkle = contactSparkle()(engine());
        sparkle.transform().SetPositionAndRotation(transform().position(),
                                                   engine::Quaternion::identity());
        sparkle.SetParent(holder, true);
        auto* particles = sparkle.GetComponentInChildren<engine::ParticleSystem>(true);
        assert(particles && "a contact-particle template makes a particle system");
        contactSparkeList.emplace_back(particles);
        particles->SetEmissionEnabled(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Collisions

void AiCar::CollisionParticles(engine::Vector3 contactPoint) {
    for (const engine::Ref<engine::ParticleSystem>& entry : contactSparkeList) {
        engine::ParticleSystem* sparkle = entry.get();
        if (!sparkle || sparkle->isPlaying()) continue;
        sparkle->transform().SetPosition(contactPoint);
        sparkle->SetEmissionEnabled(true);
        sparkle->Play();
        return;
    }
}

void AiCar::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.contactCount == 0) return;
    const engine::ContactPoint& first = collision.GetContact(0);
    CollisionParticles(first.point);
    if (collision.relativeVelocity.magnitude() < minimumCollisionForce) return;
    if (OnTorkPlayerCollision.HasSubscribers() &&
        kit::VehicleRegistry::Of(engine()).activePlayerVehicle() == this && !useDamage)
        return;
    const int otherLayer = collision.gameObject ? collision.gameObject->layer() : 0;
    if (damageFilter.Contains(otherLayer)) {
        CollisionParticles(first.point);
        // Only the share of the impact across the vehicle's up axis and into the surface dents:
        // floor hits and grazing hits never do.
        const engine::Vector3 n = first.normal;
        const engine::Vector3 v =
            collision.relativeVelocity * (1 - std::fabs(engine::Dot(transform().up(), n)));
        const float c = std::fabs(engine::Dot(n, v.normalized()));
        if (v.magnitude() * c >= minimumCollisionForce) {
            DentBody(collision, v, c);
            if (useWheelDamage) KnockWheels(first.point, c * v.magnitude());
            for (const engine::Ref<kit::DetachableBodyPart>& part : detachableParts)
                if (part) part->OnCollision(collision);
            PlayCrashSound(collision);
        }
    }
    engine().log().Info("Col" + (collision.gameObject ? collision.gameObject->name() : ""));
}

void AiCar::DentBody(const engine::Collision& collision, engine::Vector3 impact, float cos) {
    repaired = false;
    localVector = transform().InverseTransformDirection(impact) * (damageMultiplier / 50);
    if (!originalMeshData) LoadOriginalMeshData();
    for (std::size_t i = 0; i < deformableMeshFilters.size(); ++i) {
        engine::MeshFilter* filter = Readable(deformableMeshFilters[i]);
        if (!filter) continue;
        assert(i < originalMeshData->size() && "one undamaged shape per deformable mesh");
        DeformMesh(*filter->mesh(), (*originalMeshData)[i].meshVerts, collision, cos,
                   filter->transform(), rot);
    }
}

void AiCar::KnockWheels(engine::Vector3 contactPoint, float strength) {
    engine::Random& random = engine().random();
    for (kit::WheelComponent* wheel : allWheelColliders) {
        const engine::Vector3 local = wheel->transform().InverseTransformPoint(contactPoint);
        if (local.magnitude() > wheelDamageRadius) continue;
        wheel->damagedToe += random.Range(-strength, strength) * wheelDamageMultiplier;
        wheel->damagedCamber += random.Range(-strength, strength) * wheelDamageMultiplier;
        wheel->damagedCaster += random.Range(-strength, strength) * wheelDamageMultiplier;
    }
}

// A hit taken by the vehicle's parent object's own collider (a carrier the vehicle rides in)
// makes no sound.
void AiCar::PlayCrashSound(const engine::Collision& collision) {
    const engine::Collider* own = collision.GetContact(0).thisCollider;
    if (own && &own->gameObject() == gameObject().parent()) return;
    PlayCrashSound(TorkSettings().maxCrashSoundVolume);
}

void AiCar::PlayCrashSound(float volume) {
    if (crashClips().empty()) return;
    engine::AudioSource& source = NewSource(engine::Vector3::zero(), "Crash Sound AudioSource", 5,
                                            20, volume, DrawClip(crashClips()), false, true, true);
    crashSound = &source;
    if (!source.isPlaying()) source.Play();
}

// ---------------------------------------------------------------------------------------------
// Denting

namespace {

// A small offset that depends on the vertex's position only, so the same dent on the same shape
// always moves the vertices alike.
engine::Vector3 Jitter(engine::Vector3 vertex) {
    return engine::Vector3{std::sin(vertex.y * 1000), std::sin(vertex.z * 1000),
                           std::sin(vertex.x * 100)}
        .normalized();
}

}  // namespace

void AiCar::DeformMesh(engine::Mesh& mesh, const engine::VertexArray& originalMesh,
                       const engine::Collision& collision, float cos,
                       const engine::Transform& meshTransform, engine::Quaternion rot) {
    mesh.GetVertices(workVerts_);
    assert(originalMesh.size() >= workVerts_.size() && "the undamaged shape covers every vertex");
    // Far vertices are ruled out on the squared distance; the rest use the distance itself.
    const float reach = damageRadius * damageRadius * 1.0001f;
    const float jitter = randomizeVertices / 500;
    for (int k = 0; k < collision.contactCount; ++k) {
        const engine::Vector3 p =
            meshTransform.InverseTransformPoint(collision.GetContact(k).point);
        for (std::size_t i = 0; i < workVerts_.size(); ++i) {
            engine::Vector3& vertex = workVerts_[i];
            if ((vertex - p).sqrMagnitude() >= reach) continue;
            const float d = engine::Distance(p, vertex);
            if (d >= damageRadius) continue;
            const engine::Vector3 offset =
                localVector * ((damageRadius - d) / damageRadius * cos) + Jitter(vertex) * jitter;
            vertex += rot * offset;
            const engine::Vector3 dent = vertex - originalMesh[i];
            if (maximumDamage > 0 && dent.magnitude() > maximumDamage)
                vertex = originalMesh[i] + dent.normalized() * maximumDamage;
        }
    }
    mesh.SetVertices(workVerts_);
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
}

// ---------------------------------------------------------------------------------------------
// Repair

void AiCar::Repair() {
    if (repaired || !repairNow) return;
    const float share = 2 * time().deltaTime;
    const bool meshesDone = RepairMeshes(share);
    const bool wheelsDone = RepairWheels(share);
    repaired = meshesDone && wheelsDone;
    if (repaired) repairNow = false;
}

// Closes the given share of every vertex's gap; true when every vertex is back within
// minimumVertDistanceForDamagedMesh.
bool AiCar::RepairMeshes(float share) {
    bool done = true;
    for (std::size_t i = 0; i < deformableMeshFilters.size(); ++i) {
        engine::MeshFilter* filter = Readable(deformableMeshFilters[i]);
        if (!filter) continue;
        engine::Mesh& mesh = *filter->mesh();
        mesh.GetVertices(workVerts_);
        if (!originalMeshData) LoadOriginalMeshData();
        const engine::VertexArray& original = (*originalMeshData)[i].meshVerts;
        assert(original.size() >= workVerts_.size() && "the undamaged shape covers every vertex");
        for (std::size_t j = 0; j < workVerts_.size(); ++j) {
            workVerts_[j] += (original[j] - workVerts_[j]) * share;
            if (engine::Distance(original[j], workVerts_[j]) >= minimumVertDistanceForDamagedMesh)
                done = false;
        }
        mesh.SetVertices(workVerts_);
        mesh.RecalculateNormals();
        mesh.RecalculateBounds();
    }
    return done;
}

// Small leftovers of a knocked alignment snap back to zero.
bool AiCar::RepairWheels(float share) {
    constexpr float kSnap = 0.05f;
    bool done = true;
    for (kit::WheelComponent* wheel : allWheelColliders) {
        wheel->damagedCamber = engine::Lerp(wheel->damagedCamber, 0, share);
        wheel->damagedCaster = engine::Lerp(wheel->damagedCaster, 0, share);
        wheel->damagedToe = engine::Lerp(wheel->damagedToe, 0, share);
        if (std::fabs(wheel->damagedCamber) > kSnap || std::fabs(wheel->damagedCaster) > kSnap ||
            std::fabs(wheel->damagedToe) > kSnap) {
            done = false;
        } else {
            wheel->damagedCamber = wheel->damagedCaster = wheel->damagedToe = 0;
        }
    }
    return done;
}

// ---------------------------------------------------------------------------------------------
// Overturn reset, steering-wheel model, trailer

// Stuck time adds up over separate episodes until a reset happens.
void AiCar::ResetCar() {
    const float roll = transform().eulerAngles().z;
    const bool stuck =
        speed < 5 && !rigid->isKinematic && TorkSettings().autoReset && roll > 60 && roll < 300;
    if (!stuck) return;
    resetTime += time().deltaTime;
    if (resetTime <= 3) return;
    transform().SetRotation(engine::Quaternion::Euler(0, transform().eulerAngles().y, 0));
    transform().SetPosition(transform().position() + engine::Vector3{0, 3, 0});
    resetTime = 0;
}

void AiCar::OtherVisuals() {
    engine::Object* model = SteeringWheel.get();
    if (!model) return;
    engine::Transform& t = model->transform();
    if (orgSteeringWheelRot.eulerAngles() == engine::Vector3::zero())
        orgSteeringWheelRot = t.localRotation();
    engine::Vector3 axis;
    switch (steeringWheelRotateAround) {
        case SteeringWheelRotateAround::XAxis:
            axis = engine::Vector3::right();
            break;
        case SteeringWheelRotateAround::YAxis:
            axis = engine::Vector3::up();
            break;
        case SteeringWheelRotateAround::ZAxis:
            axis = engine::Vector3::forward();
            break;
        default:
            return;
    }
    const float degrees = -(steeringWheelAngleMultiplier * (steerInput * steerAngle));
    t.SetLocalRotation(orgSteeringWheelRot * engine::Quaternion::AngleAxis(degrees, axis));
}

void AiCar::DetachTrailer() {
    if (kit::VehicleTrailer* trailer = attachedTrailer.get()) trailer->Detach();
}

}  // namespace game
