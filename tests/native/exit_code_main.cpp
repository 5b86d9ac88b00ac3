// A program for the start-up alone: its exit code is the number that its
// argument tail starts with, so the start-up must pass the tail to WinMain
// and exit with WinMain's result. (The program's own dialog run waits for a
// user, which the headless display never has.)
#include <windows.h>

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR tail, int) { return std::atoi(tail); }
