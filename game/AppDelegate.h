#pragma once
// The application object: fixes the drawing surface, frame rate and orientation at launch,
// writes the first-run settings, switches ads on, fills the scene catalogue and starts the
// loading screen; stops and restarts the game loop and the music when the app leaves and
// comes back.
#include "engine/core/Application.h"

class AppDelegate : public engine::Application {
  public:
    AppDelegate() = default;
    // Ends the audio engine, then the engine's own teardown (the base class).
    ~AppDelegate() override;

    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;
    engine::SurfaceAttributes surfaceAttributes() override;
};
