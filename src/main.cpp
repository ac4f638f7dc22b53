/*
 * Starts the program with the window face as its launcher.
 */
#include "app/startup.h"
#include "window_launch.h"

int main(int argc, char** argv) {
  return pictavo::RunProgram(argc, argv, pictavo::LaunchWindowFace);
}
