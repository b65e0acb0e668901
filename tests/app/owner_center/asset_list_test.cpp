// The assets folders' picture lists: read on a worker when first shown, and again at most every
// two seconds while shown, never in the frame that draws them.

#include "app/owner_center/pages/asset_list.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/temp_folder.h"

namespace kavlon::owner {
namespace {

using namespace std::chrono;

TEST(AssetListings, AFolderIsReadWhenFirstShownThenAtMostEveryTwoSeconds) {
  int reads = 0;
  // Keeps the sending half of the latest read outside the callback, so the test decides when that
  // read finishes. Time is passed in as well, so no real waiting is involved.
  std::optional<Sender<Result<std::vector<std::string>>>> reply;
  AssetListings listings([&](JobOwner&, std::string folder) {
    ++reads;
    EXPECT_EQ(folder, "assets/logos");
    auto [tx, rx] = make_channel<Result<std::vector<std::string>>>();
    reply.emplace(std::move(tx));
    return Job<Result<std::vector<std::string>>>(std::move(rx));
  });
  JobOwner jobs;
  const auto t0 = steady_clock::now();
  EXPECT_TRUE(listings.list(jobs, "assets/logos", t0).empty()) << "nothing until the first read arrives";
  EXPECT_EQ(reads, 1);
  EXPECT_TRUE(listings.list(jobs, "assets/logos", t0 + seconds(3)).empty());
  EXPECT_EQ(reads, 1) << "no second read while one runs";
  reply->try_send(std::vector<std::string>{"assets/logos/a.png"});
  // One call does two things here: it takes in the finished first read and returns its list, and
  // since that read was started at t0, three seconds ago, it also starts the second.
  EXPECT_EQ(listings.list(jobs, "assets/logos", t0 + seconds(3)), std::vector<std::string>{"assets/logos/a.png"});
  EXPECT_EQ(reads, 2) << "the first read was more than two seconds old";
  reply->try_send(std::vector<std::string>{"assets/logos/a.png", "assets/logos/b.png"});
  EXPECT_EQ(listings.list(jobs, "assets/logos", t0 + seconds(4)).size(), 2u);
  EXPECT_EQ(reads, 2) << "the last read is a second old";
  // The second read began at t0 + 3 s, so at t0 + 5 s it is exactly two seconds old, and that is
  // enough for a third.
  listings.list(jobs, "assets/logos", t0 + seconds(5));
  EXPECT_EQ(reads, 3);
}

TEST(AssetListings, PicturesCopiedIntoTheFolderAppearAfterTheNextRead) {
  kavlon::test::TempFolder dir;
  kavlon::test::write_file(dir / "assets/logos/a.png", "x");
  const std::string folder = (dir / "assets/logos").string();
  AssetListings listings;
  JobOwner jobs;
  auto t = steady_clock::now();
  // Asks repeatedly, with a millisecond's pause, until the real reader's list has `n` entries, and
  // gives up after 5000 tries. It captures `t` by reference, so moving `t` on below is seen here.
  const auto shown = [&](std::size_t n) {
    for (int i = 0; i < 5000; ++i) {
      if (listings.list(jobs, folder, t).size() == n) return true;
      std::this_thread::sleep_for(milliseconds(1));
    }
    return false;
  };
  EXPECT_TRUE(shown(1));
  kavlon::test::write_file(dir / "assets/logos/b.jpg", "x");
  // Until this step the passed time stands still, so the list is not yet due for another read.
  // Moving it by kRefresh makes b.jpg appear without sleeping for the interval.
  t += AssetListings::kRefresh;
  EXPECT_TRUE(shown(2));
}

}  // namespace
}  // namespace kavlon::owner
