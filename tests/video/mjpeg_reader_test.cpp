#include "video/mjpeg_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

namespace kavlon::video {
namespace {

const std::string kSoi("\xFF\xD8", 2);
const std::string kEoi("\xFF\xD9", 2);

std::string image(const std::string& body) { return kSoi + body + kEoi; }

TEST(MjpegSplitter, CutsImagesWhereverTheReadsEnd) {
  const std::string a = image("\xFF\xE0 first"), b = image("second \xFF\x00"), tiny = kSoi + kEoi;
  struct Case {
    std::vector<std::string> reads;
    std::vector<std::string> images;
  };
  for (const Case& c : std::vector<Case>{
           {{"junk before" + a}, {a}},                   // bytes before the first start marker go
           {{a + b}, {a, b}},                            // two images in one read come out together
           {{a.substr(0, 3), a.substr(3) + b.substr(0, 1), b.substr(1)}, {a, b}},
           {{tiny + "\x00\x01"}, {tiny}},                // start and end markers alone are an image
           {{kSoi.substr(0, 1), kSoi.substr(1), kEoi}, {tiny}},
           {{"\xFF\xD8\xD9"}, {}},                       // no end marker after the first byte yet
       }) {
    MjpegSplitter splitter;
    std::vector<std::string> got;
    for (const auto& r : c.reads) {
      for (auto& img : splitter.feed(r)) got.push_back(std::move(img));
    }
    EXPECT_EQ(got, c.images);
  }
}

TEST(MjpegSplitter, OutputWithoutAnImageDoesNotGrowPastTheLimit) {
  MjpegSplitter no_start;
  const std::string block(1024 * 1024, 'x');
  for (int i = 0; i < 9; ++i) no_start.feed(block);
  EXPECT_LE(no_start.buffered(), kMjpegBufferLimit);

  MjpegSplitter no_end;
  no_end.feed(kSoi);
  for (int i = 0; i < 9; ++i) no_end.feed(block);
  EXPECT_LE(no_end.buffered(), kMjpegBufferLimit);
  // It carries on with the images after.
  EXPECT_EQ(no_end.feed(image("next")), std::vector<std::string>{image("next")});
}

TEST(MjpegReader, FullChannelDropsAndTheReaderEndsWithThePipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string bytes = image("one") + image("two") + image("three");
  ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fds[1]);

  auto [tx, rx] = make_bounded_channel<std::string>(1);
  read_mjpeg_frames(fds[0], tx);  // returns at the end of the pipe
  ::close(fds[0]);
  auto first = rx.try_recv();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, image("one"));
  EXPECT_EQ(rx.try_recv().error(), RecvError::Empty);  // the others found the channel full
}

TEST(MjpegReader, ClosedChannelEndsTheReading) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  auto [tx, rx] = make_bounded_channel<std::string>(2);
  { auto dropped = std::move(rx); }
  const std::string one = image("one");
  ASSERT_EQ(::write(fds[1], one.data(), one.size()), static_cast<ssize_t>(one.size()));
  // The write end stays open: only the closed channel can end the reader here.
  std::thread reader([&, fd = fds[0]] { read_mjpeg_frames(fd, tx); });
  reader.join();
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace kavlon::video
