#pragma once
// The live panel's picture on the GPU: one texture whose pixels each new video frame replaces
// in place (its id stays, so nothing is created or deleted per frame), dropped when the video
// has no picture. UI thread only, with the window's GL context current.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "gui/texture.h"
#include "image/rgba_image.h"

namespace kavlon::app {

class LiveFrameTexture {
 public:
  // How pictures reach the GPU; without an uploader there is never a texture (frame-logic tests).
  struct Gpu {
    std::function<std::optional<gui::Texture>(const image::RgbaImage&)> upload;
    std::function<bool(gui::Texture&, const image::RgbaImage&)> replace;
  };
  // gui::Texture's own upload (linear filtering) and replace.
  static Gpu window_gpu();

  LiveFrameTexture() = default;
  explicit LiveFrameTexture(Gpu gpu) : gpu_(std::move(gpu)) {}

  // Follows the video's picture. Nothing happens while `serial` is the one last seen. A new
  // serial puts `frame` in place of the texture's pixels (uploading a texture the first time,
  // or anew when the GPU refuses the replacement), or drops the texture when `frame` is empty.
  void update(const std::shared_ptr<const image::RgbaImage>& frame, std::uint64_t serial);

  const std::optional<gui::Texture>& texture() const { return texture_; }

 private:
  Gpu gpu_;
  std::optional<gui::Texture> texture_;
  std::optional<std::uint64_t> serial_;
};

}  // namespace kavlon::app
