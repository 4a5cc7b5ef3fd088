#include <cstdio>
#include <cstdlib>

#include "desktop/DesktopHost.h"

int main(int argc, char** argv) {
    int code = desktop::hostMain(argc, argv);
    // The run has been torn down in order; leave without running static destructors, so the
    // game's application object (a static of the shell) is not destroyed after the engine's
    // singletons it still calls into.
    std::fflush(nullptr);
    std::_Exit(code);
}
