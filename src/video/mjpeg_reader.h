#pragma once
// Splits ffmpeg's image2pipe output, JPEG images written back to back, into single images.

#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/channel.h"

namespace kavlon::video {

// Output kept without a complete image before it is thrown away: a stream that never writes an
// end-of-image marker must not grow the buffer without end.
inline constexpr std::size_t kMjpegBufferLimit = 8 * 1024 * 1024;

// Cuts images out of the output as it arrives. Bytes before a start-of-image marker (FF D8) are
// dropped; an image runs to the first end-of-image marker (FF D9) after its first byte. Not
// thread-safe; one per stream.
class MjpegSplitter {
 public:
  // Appends `chunk` and returns every image it completed, in order.
  std::vector<std::string> feed(std::string_view chunk);
  std::size_t buffered() const { return buffer_.size(); }

 private:
  std::string buffer_;
};

// Reads `fd` in 16 KiB blocks until its end, a read error or `stop`, offering each image on
// `jpeg_tx`: a full channel drops the image, a closed one ends the reading. Blocking; meant for
// the reader thread of one ffmpeg run. Does not close `fd`.
void read_mjpeg_frames(int fd, Sender<std::string>& jpeg_tx, const std::stop_token& stop = {});

}  // namespace kavlon::video
