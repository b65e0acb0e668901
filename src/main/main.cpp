#include <unistd.h>

#include <cstdio>

#include "app/run.h"
#include "gui/gl_window.h"

int main() {
  kavlon::gui::limit_software_rasteriser_threads();
  const int status = kavlon::app::run_main();
  // Detached workers (a weather fetch, an impression post) may still be running, and static
  // destructors could race them; the status must be the one decided here.
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(status);
}
