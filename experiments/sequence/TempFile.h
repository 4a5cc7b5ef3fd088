#pragma once
// The developer launcher: the sequence frame without an experiment, listing all fifteen
// experiments by class name; a touched name sets LevelNumber and opens that experiment.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "experiments/sequence/SequenceScene.h"

class TempFile : public SequenceScene {
  public:
    static constexpr int kExperimentCount = 15;

    struct Entry {
        const char* name;
        int level;
        void (*open)();
        int column;
        int row;
    };
    // The launcher table, in launcher order.
    static const std::array<Entry, kExperimentCount>& entries();

    TempFile();
    static std::shared_ptr<engine::Scene> createScene();
    static const SequenceTraits& levelTraits();

    // The launcher counts its busy time in whole seconds.
    void TouchOff(int seconds) { SequenceScene::TouchOff(static_cast<float>(seconds)); }

    void onTouchBegan(const engine::Touches& touches) override;
    void onTouchMoved(const engine::Touches& touches) override;
    void onTouchEnded(const engine::Touches& touches) override;

    engine::Label* label(int i) const;

  protected:
    void addRoom() override;
    void afterInputOff() override;

  private:
    std::vector<std::string> experimentNames;
    std::array<std::shared_ptr<engine::Label>, kExperimentCount> nameLabels;
};
