/*
 * Reads ffmpeg's output block by block and passes on the images that each block completes. The
 * splitter keeps unfinished bytes between calls, so one instance must see the whole stream in
 * order.
 */
#include "video/mjpeg_reader.h"

#include "base/child_process.h"

namespace kavlon::video {
namespace {

constexpr std::string_view kStartOfImage{"\xFF\xD8", 2};
constexpr std::string_view kEndOfImage{"\xFF\xD9", 2};

}  // namespace

std::vector<std::string> MjpegSplitter::feed(std::string_view chunk) {
  buffer_.append(chunk);
  std::vector<std::string> images;
  while (buffer_.size() >= 2) {
    const auto start = buffer_.find(kStartOfImage);
    // Nothing is dropped yet below the limit: an FF at the end of this chunk may pair with a D8
    // that opens the next.
    if (start == std::string::npos) {
      if (buffer_.size() > kMjpegBufferLimit) buffer_.clear();
      break;
    }
    buffer_.erase(0, start);
    if (buffer_.size() < 3) break;
    // The search restarts near the image's front on each call, so a marker split across two chunks
    // is still found.
    const auto end = buffer_.find(kEndOfImage, 1);
    if (end == std::string::npos) {
      if (buffer_.size() > kMjpegBufferLimit) buffer_.clear();
      break;
    }
    images.push_back(buffer_.substr(0, end + kEndOfImage.size()));
    buffer_.erase(0, end + kEndOfImage.size());
  }
  return images;
}

void read_mjpeg_frames(int fd, Sender<std::string>& jpeg_tx, const std::stop_token& stop) {
  MjpegSplitter splitter;
  std::string block(16384, '\0');
  for (;;) {
    const std::size_t got = read_child_output(fd, block.data(), block.size(), stop);
    if (got == 0) return;
    for (auto& image : splitter.feed(std::string_view(block.data(), got))) {
      if (jpeg_tx.try_send(std::move(image)) == SendStatus::Closed) return;
    }
  }
}

}  // namespace kavlon::video
