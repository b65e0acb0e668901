#include <unistd.h>

#include <cstdio>

#include "app/run.h"
#include "gui/gl_window.h"

int main() {
  kavlon::gui::limit_software_rasteriser_threads();
  const int status = kavlon::app::run_main();
  // Every job of the board has been stopped and joined by its owner by now, but threads the
  // board does not own may still run (the GL driver's, the sound output's, a name lookup that
  // libcurl lets finish on its own after a stopped request), and static destructors could race
  // them; the status must be the one decided here.
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(status);
}
