#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace game {

// The ad rotation manager on the start-up object: counts launches, covers the screen with the
// loading page, sets up the ad rotation and loads the menu 3.0 s after start.
class AdManager : public engine::Component {
public:
    static engine::Ref<AdManager> Instance;

    int SessionCount = 0;  // launches before this one
    engine::Ref<engine::Object> LoadingPage;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void LoadFirstScene();
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);

    // Ad rotation set-up.
    void SetDefaultValues();
    void SetInitialAdIndex(bool IsGotRemoteData);

private:
    int sceneLoadedSubscription_ = 0;
};

}  // namespace game
