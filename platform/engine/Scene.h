#pragma once

#include <functional>
#include <string>

namespace engine {

class Engine;

struct Scene {
    std::string name;
    int buildIndex = -1;
};

enum class LoadSceneMode { Single };

// Builds a scene's objects and sets their fields; behaviour starts with the lifecycle.
using SceneBuilder = std::function<void(Engine&)>;

// A background scene load; progress and completion advance over frames.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return isDone_; }
    // When false the load stops at progress 0.9 until it is set again.
    bool allowSceneActivation = true;

private:
    friend class Engine;
    int sceneIndex_ = -1;
    int framesElapsed_ = 0;
    float progress_ = 0;
    bool isDone_ = false;
};

}  // namespace engine
