/*
 * Finds or lazily creates the persistent object that carries the activity, and turns background
 * and finish requests into engine calls.
 */
#include "engine/Activity.h"

#include <string>

#include "engine/Engine.h"

namespace engine {

Activity& Activity::Current(Engine& engine) {
    if (Object* object = engine.FindIncludingInactive(kObjectName))
        if (auto* activity = object->GetComponent<Activity>()) return *activity;
    Object& object = engine.CreateObject(std::string(kObjectName));
    engine.DontDestroyOnLoad(object);
    return object.AddComponent<Activity>();
}

bool Activity::moveTaskToBack(bool /*nonRoot*/) {
    if (inBackground_ || finishing_) return false;
    // Set before the pause hooks run, so a hook that calls this again gets false.
    inBackground_ = true;
    engine().SetPaused(true);
    return true;
}

void Activity::finish() {
    if (finishing_) return;
    finishing_ = true;
    engine().Quit();
}

}  // namespace engine
