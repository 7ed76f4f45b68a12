/*
 * Turns collisions into sparks, dented meshes, misaligned wheels and crash sounds, and later eases
 * the dents and wheel angles back. InitDamage gathers the meshes, a copy of their undamaged
 * vertices, the spark pool and the detachable parts; OnCollisionEnter then decides how far each
 * hit goes. The mesh list and the undamaged copies are paired by index, so the two must stay in
 * step. Denting and repair load each mesh into the same scratch buffer, workVerts_, change it
 * there and write it back. The rest rights an overturned car, turns the steering-wheel model and
 * lets go of the trailer.
 */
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
    // Asked again at each use rather than once at set-up, so a filter that has gone or lost its
    // mesh since is passed over.
    return filter && filter->sharedMesh && filter->sharedMesh->isReadable ? filter : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

void AiCar::InitDamage() {
    // The list has to be complete before the next call, which sizes the undamaged copies by it.
    if (deformableMeshFilters.empty()) CollectDeformableMeshes();
    LoadOriginalMeshData();
    if (contactSparkle()) CreateSparklePool();
    // Emptied first, so that a second set-up does not list each part twice and pass it every
    // collision twice.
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
        // The vertices of such a mesh can be neither copied nor rewritten, so it is reported and
        // left out while the others still dent.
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

// Climbs from the object towards the vehicle, so a rim or tyre nested at any depth below a wheel
// model counts as part of it. The vehicle itself ends the climb and is not compared.
bool AiCar::IsWheelModelPart(const engine::Object& object) const {
    // A wheel model that is not set is a null entry here and matches nothing, as the loop only
    // compares objects that exist.
    const std::array<const engine::Object*, 4> models{
        FrontLeftWheelTransform.get(), FrontRightWheelTransform.get(), RearLeftWheelTransform.get(),
        RearRightWheelTransform.get()};
    for (const engine::Object* o = &object; o && o != &gameObject(); o = o->parent())
        if (std::find(models.begin(), models.end(), o) != models.end()) return true;
    return false;
}

// Copies the undamaged vertices from sharedMesh, while dents are written to mesh(). A filter that
// cannot be read keeps an empty entry, because dropping it would shift every later copy onto the
// wrong mesh.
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
        // The system waits silently in the pool until CollisionParticles moves it to a contact and
        // turns its emission on.
        particles->SetEmissionEnabled(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Collisions

void AiCar::CollisionParticles(engine::Vector3 contactPoint) {
    // The first idle system is used and the search ends. When all are playing, or the pool is
    // empty, the contact shows no sparks.
    for (const engine::Ref<engine::ParticleSystem>& entry : contactSparkeList) {
        engine::ParticleSystem* sparkle = entry.get();
        if (!sparkle || sparkle->isPlaying()) continue;
        sparkle->transform().SetPosition(contactPoint);
        sparkle->SetEmissionEnabled(true);
        sparkle->Play();
        return;
    }
}

// A hit passes through a row of tests, each asking more than the last: sparks need only a contact,
// while dents, wheel damage and the crash sound also need enough speed, a layer in damageFilter
// and the consent of BodyDamage::Dents.
void AiCar::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.contactCount == 0) return;
    const engine::ContactPoint& first = collision.GetContact(0);
    // Comes before the speed test, so that light scrapes spark too.
    CollisionParticles(first.point);
    if (collision.relativeVelocity.magnitude() < minimumCollisionForce) return;
    if (OnTorkPlayerCollision.HasSubscribers() &&
        kit::VehicleRegistry::Of(engine()).activePlayerVehicle() == this && !useDamage)
        return;
    // A collision without a game object is filtered as layer 0.
    const int otherLayer = collision.gameObject ? collision.gameObject->layer() : 0;
    if (damageFilter.Contains(otherLayer)) {
        // Asks for one more idle system at the same point, so a harder hit can use two of the
        // pool.
        CollisionParticles(first.point);
        const BodyDamage::Impact impact =
            BodyDamage::Across(collision.relativeVelocity, transform().up(), first.normal);
        if (BodyDamage::Dents(impact)) {
            DentBody(collision, impact.velocity, impact.cos);
            if (useWheelDamage) KnockWheels(first.point, impact.strength());
            // Each part gets the whole collision and handles it by itself; entries whose part is
            // gone are skipped.
            for (const engine::Ref<kit::DetachableBodyPart>& part : detachableParts)
                if (part) part->OnCollision(collision);
            PlayCrashSound(collision);
        }
    }
    engine().log().Info("Col" + (collision.gameObject ? collision.gameObject->name() : ""));
}

void AiCar::DentBody(const engine::Collision& collision, engine::Vector3 impact, float cos) {
    // Given in the vehicle's own axes, so that a blow on the left side reads the same whichever
    // way the vehicle faces.
    BodyDamage::Take(transform().InverseTransformDirection(impact));
    // Covers a dent that arrives before set-up has made the copies.
    if (!originalMeshData) LoadOriginalMeshData();
    for (std::size_t i = 0; i < deformableMeshFilters.size(); ++i) {
        engine::MeshFilter* filter = Readable(deformableMeshFilters[i]);
        // The index still moves on past a skipped filter, which keeps each mesh with its own
        // undamaged copy.
        if (!filter) continue;
        assert(i < originalMeshData->size() && "one undamaged shape per deformable mesh");
        DeformMesh(*filter->mesh(), (*originalMeshData)[i].meshVerts, collision, cos,
                   filter->transform(), rot);
    }
}

// Bends the alignment of every wheel near the contact. The three angles are drawn separately: a
// strength of 0.4 with a multiplier of 2 adds between -0.8 and 0.8 to each. Offsets from several
// hits add up until RepairWheels takes them back.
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
    // Needs at least one contact, which OnCollisionEnter has made sure of. Without a known
    // collider of our own the sound is played.
    const engine::Collider* own = collision.GetContact(0).thisCollider;
    if (own && &own->gameObject() == gameObject().parent()) return;
    PlayCrashSound(TorkSettings().maxCrashSoundVolume);
}

// Makes a source for each crash, so a new one does not cut off the last; crashSound points only to
// the newest. With no clips nothing is made and crashSound stays as it was.
void AiCar::PlayCrashSound(float volume) {
    if (crashClips().empty()) return;
    engine::AudioSource& source = NewSource(engine::Vector3::zero(), "Crash Sound AudioSource", 5,
                                            20, volume, DrawClip(crashClips()), false, true, true);
    crashSound = &source;
    // Starts the source only if making it has not already done so.
    if (!source.isPlaying()) source.Play();
}

// ---------------------------------------------------------------------------------------------
// Denting

void AiCar::DeformMesh(engine::Mesh& mesh, const engine::VertexArray& originalMesh,
                       const engine::Collision& collision, float cos,
                       const engine::Transform& meshTransform, engine::Quaternion rot) {
    // The vertices are read once, take the dents of all contacts in turn and are written back
    // once, so a later contact works on vertices an earlier one has moved. Contact points are
    // brought into the mesh's local space, where its vertices are.
    mesh.GetVertices(workVerts_);
    for (int k = 0; k < collision.contactCount; ++k)
        BodyDamage::Dent(workVerts_, originalMesh.view(),
                         meshTransform.InverseTransformPoint(collision.GetContact(k).point), cos,
                         rot);
    mesh.SetVertices(workVerts_);
    // Normals and bounds depend on the vertices, so they are worked out after the write. Old
    // normals would light the body as if undented, and old bounds might not enclose it.
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
}

// ---------------------------------------------------------------------------------------------
// Repair

void AiCar::Repair() {
    if (repaired || !repairNow) return;
    // At a frame time of 0.02 this closes 0.04 of the gap that is left. Each step is therefore
    // smaller than the one before, and the repair ends by tolerance rather than by an exact match.
    const float share = 2 * time().deltaTime;
    // Both results are stored before they are combined: with the calls written straight into the
    // && the wheels would wait until the meshes were done.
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
        // A skipped mesh counts as done, or one lost filter would keep the repair running for
        // ever.
        if (!filter) continue;
        engine::Mesh& mesh = *filter->mesh();
        mesh.GetVertices(workVerts_);
        if (!originalMeshData) LoadOriginalMeshData();
        // An unfinished mesh only clears the flag; the loop goes on, so that all meshes close up
        // together.
        if (!BodyDamage::Restore(workVerts_, (*originalMeshData)[i].meshVerts.view(), share))
            done = false;
        mesh.SetVertices(workVerts_);
        mesh.RecalculateNormals();
        mesh.RecalculateBounds();
    }
    return done;
}

// Goes through every wheel even after one is found unfinished, so each gets its share in the same
// frame.
bool AiCar::RepairWheels(float share) {
    bool done = true;
    for (kit::WheelComponent* wheel : allWheelColliders)
        if (!BodyDamage::Realign(wheel->damagedCamber, wheel->damagedCaster, wheel->damagedToe,
                                 share))
            done = false;
    return done;
}

// ---------------------------------------------------------------------------------------------
// Overturn reset, steering-wheel model, trailer

// Stuck time adds up over separate episodes until a reset happens.
void AiCar::ResetCar() {
    // The angle runs from 0 to 360, so the test below means more than 60 degrees to either side: a
    // roll of -70 reads as 290 and counts, one of -50 reads as 310 and does not.
    const float roll = transform().eulerAngles().z;
    const bool stuck =
        speed < 5 && !rigid->isKinematic && TorkSettings().autoReset && roll > 60 && roll < 300;
    if (!stuck) return;
    resetTime += time().deltaTime;
    if (resetTime <= 3) return;
    // Keeps the heading and drops pitch and roll. The lift of 3 that follows gives the righted
    // body room above the ground.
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
    // With a multiplier of 3, an input of 0.5 and a steerAngle of 40 the model turns by -60
    // degrees. As steerAngle shrinks with speed, so does the turn of the model.
    const float degrees = -(steeringWheelAngleMultiplier * (steerInput * steerAngle));
    t.SetLocalRotation(orgSteeringWheelRot * engine::Quaternion::AngleAxis(degrees, axis));
}

void AiCar::DetachTrailer() {
    // With no trailer attached this does nothing, so the key needs no check of its own.
    if (kit::VehicleTrailer* trailer = attachedTrailer.get()) trailer->Detach();
}

}  // namespace game
