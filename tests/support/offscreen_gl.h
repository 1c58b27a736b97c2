// A GL window for render tests: SDL's offscreen driver (EGL, Mesa llvmpipe),
// 1024 x 768, no X server needed, with the backend's fixed GL state set.
// close() (or the destructor) puts the backend back to headless.
// keep_frame_on_failure() writes a failed test's frame beside its output.
#pragma once

#include "render/gl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

class OffscreenGl {
public:
    ~OffscreenGl() { close(); }

    // Opens the window and its context; "" on success, else SDL's error text.
    std::string open() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        window_ = SDL_CreateWindow("render test", 0, 0, 1024, 768, SDL_WINDOW_OPENGL);
        if (!window_) return SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return SDL_GetError();
        gl_backend_set_headless(false);
        gl_backend_init_state();
        gl_backend_set_viewport(0, 0, 1024, 768);
        return "";
    }

    void close() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (context_ || window_) SDL_Quit();
        context_ = nullptr;
        window_ = nullptr;
        gl_backend_set_headless(true);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// When the running test has failed, writes the 1024 x 768 RGBA frame (rows
// top first) as a PNG at path and says so in the failure output.
inline void keep_frame_on_failure(const std::vector<uint8_t>& frame, const std::string& path) {
    if (!::testing::Test::HasFailure()) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(frame.data()), 1024, 768, 32,
                                                        1024 * 4, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    ADD_FAILURE() << "actual frame written to " << path;
}
