#pragma once
// A small application for host runs: known pictures, and input that plays an effect, writes
// settings and switches scenes, so a trace can be checked against the script's times.
// A touch down plays "click.wav" and hides the green picture; its up switches scenes.
#include <memory>
#include <string>

#include "desktop/HostOptions.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"

namespace desktoptest {

// Pictures the probe scene shows (written by writeProbeAssets):
//   "red.png"   40 x 20, colour (200, 30, 30), at (100, 200) scale 2 -> box (60, 180, 80, 40)
//   "blue.png"  10 x 10, colour (30, 30, 200), a hidden child of red at (5, 5)
//   "green.png" 30 x 30, colour (30, 200, 30), at (300, 120), opacity 128, tag 7, z 2
void writeProbeAssets(const std::string& dir);

class ProbeLayer : public engine::Layer {
  public:
    bool init() override;
};

class SecondLayer : public engine::Layer {};

class ProbeApplication : public engine::Application {
  public:
    // With stopsLoopInBackground the game loop stops in the background, as a real app's does.
    explicit ProbeApplication(bool stopsLoopInBackground = false)
        : stopsLoopInBackground_(stopsLoopInBackground) {}
    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;

  private:
    bool stopsLoopInBackground_;
};

// Options for a run of the probe in dir (assets in dir/assets, data in dir/data).
desktop::HostOptions probeOptions(const std::string& dir, bool stopsLoopInBackground = false);

} // namespace desktoptest
