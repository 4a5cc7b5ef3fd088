#pragma once
// The one application object. The host (Android activity or desktop program) calls its
// hooks: surface attributes before the view exists, launch once the view is ready, and
// background/foreground as the app leaves and comes back.
namespace engine {

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, samples = 0;
};

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application object, or null.
    static Application* instance();

    virtual SurfaceAttributes surfaceAttributes() { return {}; }
    virtual bool launch() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
};

} // namespace engine
