#include "base/log.h"

int main() {
  kavlon::log::install();
  kavlon::log::info("kavlon", "starting");
  return 0;
}
