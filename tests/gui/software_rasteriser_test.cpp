#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gui/gl_window.h"
#include "support/scoped_env.h"

namespace kavlon::gui {
namespace {

// The board asks for two rasteriser threads only where the environment says nothing; a count
// the owner set, even an empty one, stands.
TEST(SoftwareRasteriser, TwoThreadsUnlessTheEnvironmentNamesACount) {
  struct Case {
    const char* set;
    const char* after;
  };
  for (const Case c : {Case{nullptr, "2"}, Case{"8", "8"}, Case{"1", "1"}, Case{"", ""}}) {
    test::ScopedEnv env("LP_NUM_THREADS", c.set);
    limit_software_rasteriser_threads();
    const char* now = std::getenv("LP_NUM_THREADS");
    ASSERT_NE(now, nullptr) << (c.set ? c.set : "unset");
    EXPECT_EQ(std::string(now), c.after) << (c.set ? c.set : "unset");
  }
}

}  // namespace
}  // namespace kavlon::gui
