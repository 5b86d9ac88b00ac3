// The entry point of programs other than the saver (the start-up's own
// tests, the differential probes): no settings to override.
#include "start_up.h"

int main(int argc, char** argv) { return platform::StartUp(argc, argv, nullptr); }
