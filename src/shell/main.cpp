// The program: one main window over the mouse (or, with --simulate, over the simulated mouse).
#include <cstdio>
#include <cstring>

#include "shell/App.h"

int main(int argc, char** argv) {
  // Answered before anything starts: no instance lock, no display and no device are needed, so
  // a package check or a script can ask any installed copy.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("zintor-q57-mouse %s\n", ZQ_VERSION);
    return 0;
  }
  return zq::RunApp(argc, argv);
}
