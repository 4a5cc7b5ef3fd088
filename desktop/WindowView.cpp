#include "desktop/WindowView.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Director.h"

namespace desktop {

WindowView::~WindowView() {
    renderer_.reset(); // its textures go before the SDL renderer
    if (sdl_)
        SDL_DestroyRenderer(sdl_);
    if (window_)
        SDL_DestroyWindow(window_);
}

bool WindowView::startVideo(std::string& why) {
    // The host ends a run on SIGINT and SIGTERM itself, in a window as headless.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        why = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        why = std::string("the video driver \"") + chosen + "\" did not start (" + SDL_GetError() + ")";
        return false;
    }
    // Left to itself SDL falls back to drivers that run without a display and show nothing.
    std::string tried;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || !std::strcmp(name, "offscreen") || !std::strcmp(name, "dummy") ||
            !std::strcmp(name, "evdev"))
            continue;
        // Without its runtime folder the Wayland client library prints an error of its own.
        const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
        const char* socket = SDL_getenv("WAYLAND_DISPLAY");
        if (!std::strcmp(name, "wayland") && !(runtime && *runtime) && !(socket && socket[0] == '/'))
            continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        tried += (tried.empty() ? "" : ", ") + std::string(name);
    }
    why = "no display is available (tried " + (tried.empty() ? std::string("no driver") : tried) + ")";
    return false;
}

bool WindowView::open(int width, int height, const engine::SurfaceAttributes& a, std::string& why) {
    // The application's surface wishes, for a renderer that draws through GL.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    // Multisampling needs a buffer as well as a count: 4 samples ask for one buffer, 0 for none.
    // SDL uses these attributes when it creates a window for GL, so they must come before it.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);

    window_ = SDL_CreateWindow("Kettlebrook Bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_SHOWN);
    if (!window_) {
        why = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Falls back to any renderer SDL can offer, software included. That one is not asked for
    // vsync, so present may then return without waiting for the display.
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_)
        sdl_ = SDL_CreateRenderer(window_, -1, 0);
    if (!sdl_) {
        why = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    visible_ = engine::Size(static_cast<float>(width), static_cast<float>(height));
    renderer_ = std::make_unique<engine::SdlRenderer>(sdl_, visible_);
    return true;
}

// SDL counts y down from the top, the game up from the bottom. With a visible area and window of
// 1024 x 768, (100, 68) becomes (100, 700); at another window size both axes are scaled. The size
// check keeps the division away from zero.
engine::Vec2 WindowView::toVisible(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0)
        return {};
    return {x * visible_.width / w, visible_.height - y * visible_.height / h};
}

void WindowView::pollEvents(WindowEvents& events) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            events.closeRequested();
            break;
        case SDL_WINDOWEVENT:
            // When the last window closes SDL sends SDL_QUIT as well, so closeRequested can come
            // twice for one click.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                events.closeRequested();
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
                minimised_ = true;
                events.background();
            } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                        e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                       minimised_) {
                // Cleared before the call, so a SHOWN that follows RESTORED does not bring a
                // second foreground.
                minimised_ = false;
                events.foreground();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                mouseDown_ = true;
                events.touchDown(toVisible(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // A touch has no hover, so motion counts only while the left button is held.
            if (mouseDown_)
                events.touchMove(toVisible(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release whose press was not taken here is ignored, so no touchUp comes without its
            // touchDown.
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                events.touchUp(toVisible(e.button.x, e.button.y));
            }
            break;
        // SDL repeats key-down events while a key is held; acting on the release gives one keyBack
        // for each press.
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                e.key.keysym.sym == SDLK_AC_BACK)
                events.keyBack();
            break;
        default:
            break;
        }
    }
}

// Nothing shows until present. Pixels have to be read back between the two calls, as SDL does not
// keep the drawn frame after presenting.
void WindowView::draw() {
    if (!renderer_)
        return;
    renderer_->clear();
    engine::Director::instance().draw(*renderer_);
}

void WindowView::present() {
    if (sdl_)
        SDL_RenderPresent(sdl_);
}

} // namespace desktop
