#pragma once
// A scene is the root of a running tree; a layer fills the visible area.
#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
  public:
    Scene();
    static std::shared_ptr<Scene> create();
    // Class of the scene's first layer child (what traces call the scene), else "Scene".
    std::string sceneName() const;
};

class Layer : public Node {
  public:
    Layer();
    static std::shared_ptr<Layer> create();
};

} // namespace engine
