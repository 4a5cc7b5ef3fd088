#pragma once
// The developer launcher: the sequence frame without an experiment, listing every experiment
// by class name, in the launcher places of shell/Levels.h; a touched name sets LevelNumber and
// opens that experiment.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "experiments/sequence/SequenceScene.h"
#include "shell/Levels.h"

class TempFile : public SequenceScene {
  public:
    static constexpr int kExperimentCount = levels::kCount;
    // Six names a column, three columns.
    static_assert(kExperimentCount <= 18, "the launcher has room for eighteen names");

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
