/*
 * Hands the process's arguments to GameApp::Main and returns its result.
 */
#include "app/GameApp.h"

int main(int argc, char** argv) {
    return scrivel::GameApp::Main(argc, argv);
}
