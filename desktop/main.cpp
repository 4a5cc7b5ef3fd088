/*
 * Passes the command line to hostMain, whose result becomes the exit code.
 */
#include "desktop/DesktopHost.h"

int main(int argc, char** argv) {
    return desktop::hostMain(argc, argv);
}
