#pragma once
// Which scene each switching operation builds. Scene switching sits below the screens and
// the experiments, so it cannot name them; the application fills this table at start-up.
// The screens have an operation each; the experiments are looked up by level number.
#include <memory>

namespace engine {
class Scene;
}

class SceneCatalogue {
  public:
    SceneCatalogue() = delete;

    enum class Operation {
        Splash,
        LevelSelect,
        Photo,
        temp,
    };
    static constexpr int kOperations = static_cast<int>(Operation::temp) + 1;

    using Factory = std::shared_ptr<engine::Scene> (*)();

    // A null factory removes the entry.
    static void set(Operation operation, Factory factory);
    // The entry, or null (with a log line) when none is registered.
    static Factory find(Operation operation);

    // The same for the experiment of a level (1 to the number of levels).
    static void setLevel(int level, Factory factory);
    static Factory findLevel(int level);
};
