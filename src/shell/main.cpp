// The program: one main window over the mouse (or, with --simulate, over the simulated mouse).
#include <malloc.h>

#include "shell/App.h"

int main(int argc, char** argv) {
  // Picture buffers (a decoded background is megabytes) are mapped for themselves and go back to
  // the system the moment they are freed. glibc would otherwise raise this threshold to the size
  // of the largest buffer freed so far, and from then on carve such buffers out of a thread's
  // heap, where what they leave behind stays resident.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  return zq::RunApp(argc, argv);
}
