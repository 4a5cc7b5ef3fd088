#pragma once
// The SDL window: a fixed-size window with a vsynced renderer, drawing the director's
// picture and turning window events into the host's touches, keys and app hooks.
// The host paces the frames itself: vsync is not honoured by every driver.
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

    // Starts SDL's events and video on a driver that shows windows: the one SDL_VIDEODRIVER
    // names, else the first of SDL's that starts, never one that draws nowhere (offscreen,
    // dummy). False with a reason when there is no display; SDL_Quit ends it.
    static bool startVideo(std::string& why);

    // SDL video must be started. False with a reason when no window can be made.
    bool open(int width, int height, const engine::SurfaceAttributes& attributes, std::string& why);
    void pollEvents(WindowEvents& events);
    // Draws the director's picture without showing it (screenshots read it back).
    void draw();
    // Shows what was drawn; the renderer's queued drawing is done by then.
    void present();
    bool readPixels(engine::Image& out) { return renderer_ && renderer_->readPixels(out); }
    size_t textureCount() const { return renderer_ ? renderer_->textureCount() : 0; }

  private:
    engine::Vec2 toVisible(int x, int y) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    engine::Size visible_;
    bool mouseDown_ = false;
    bool minimised_ = false;
};

} // namespace desktop
