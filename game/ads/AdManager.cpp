#include "game/ads/AdManager.h"

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"

namespace game {

engine::Ref<AdManager> AdManager::Instance;

void AdManager::Awake() {
    Instance = this;
    SetDefaultValues();
    if (LoadingPage) LoadingPage->SetActive(true);
}

void AdManager::OnEnable() {
    sceneLoadedSubscription_ = engine().SubscribeSceneLoaded(
        [this](const engine::Scene& scene, engine::LoadSceneMode mode) {
            OnSceneLoaded(scene, mode);
        });
}

void AdManager::OnDisable() {
    engine().UnsubscribeSceneLoaded(sceneLoadedSubscription_);
}

void AdManager::Start() {
    SessionCount = keys::CountLaunch(engine().prefs());
    SetInitialAdIndex(false);
    Invoke(&AdManager::LoadFirstScene, 3.0f);
}

void AdManager::LoadFirstScene() {
    engine().log().Error("------- LoadFirst scene");
    engine().LoadScene(scenes::MenuBuildIndex);
}

void AdManager::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode /*mode*/) {
    if (scene.buildIndex == scenes::MenuBuildIndex && LoadingPage) LoadingPage->SetActive(false);
}

void AdManager::SetDefaultValues() {}

void AdManager::SetInitialAdIndex(bool /*IsGotRemoteData*/) {}

}  // namespace game
