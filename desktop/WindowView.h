#pragma once
// The SDL window: a fixed-size window with a vsynced renderer, drawing the director's
// picture and turning window events into the host's touches, keys and app hooks.
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Application.h"

struct SDL_Window;

namespace desktop {

class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    virtual void touchDown(engine::Vec2 p) = 0;
    virtual void touchMove(engine::Vec2 p) = 0;
    virtual void touchUp(engine::Vec2 p) = 0;
    virtual void keyBack() = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual void closeRequested() = 0;
};

class WindowView {
  public:
    WindowView() = default;
    ~WindowView();
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    // SDL video must be initialised. False with a reason when no window can be made.
    bool open(int width, int height, const engine::SurfaceAttributes& attributes, std::string& why);
    void pollEvents(WindowEvents& events);
    // Draws the director's picture without showing it (screenshots read it back).
    void draw();
    void present();
    bool readPixels(engine::Image& out) { return renderer_ && renderer_->readPixels(out); }
    bool vsync() const { return vsync_; }
    size_t textureCount() const { return renderer_ ? renderer_->textureCount() : 0; }

  private:
    engine::Vec2 toVisible(int x, int y) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    engine::Size visible_;
    bool vsync_ = false;
    bool mouseDown_ = false;
    bool minimised_ = false;
};

} // namespace desktop
