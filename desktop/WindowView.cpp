#include "desktop/WindowView.h"

#include <SDL.h>

#include "engine/core/Director.h"

namespace desktop {

WindowView::~WindowView() {
    renderer_.reset(); // its textures go before the SDL renderer
    if (sdl_)
        SDL_DestroyRenderer(sdl_);
    if (window_)
        SDL_DestroyWindow(window_);
}

bool WindowView::open(int width, int height, const engine::SurfaceAttributes& a, std::string& why) {
    // The application's surface wishes, for a renderer that draws through GL.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);

    window_ = SDL_CreateWindow("Kettlebrook Bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_SHOWN);
    if (!window_) {
        why = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_)
        sdl_ = SDL_CreateRenderer(window_, -1, 0);
    if (!sdl_) {
        why = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdl_, &info) == 0)
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    visible_ = engine::Size(static_cast<float>(width), static_cast<float>(height));
    renderer_ = std::make_unique<engine::SdlRenderer>(sdl_, visible_);
    return true;
}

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
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                events.closeRequested();
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
                minimised_ = true;
                events.background();
            } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                        e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                       minimised_) {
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
            if (mouseDown_)
                events.touchMove(toVisible(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                events.touchUp(toVisible(e.button.x, e.button.y));
            }
            break;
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
