/*
 * Keeps one GPU texture in step with the video's newest picture, with the serial telling a new
 * picture from one already taken.
 */
#include "app/live_frame.h"

namespace kavlon::app {

LiveFrameTexture::Gpu LiveFrameTexture::window_gpu() {
  return {[](const image::RgbaImage& image) { return gui::Texture::upload(image, gui::TextureFilter::linear); },
          [](gui::Texture& texture, const image::RgbaImage& image) { return texture.replace(image); }};
}

void LiveFrameTexture::update(const std::shared_ptr<const image::RgbaImage>& frame, std::uint64_t serial) {
  if (serial_ == serial) return;
  // Recorded before the upload, so a picture the GPU refuses is not tried again until the serial
  // changes.
  serial_ = serial;
  if (!frame) {
    texture_.reset();
    return;
  }
  if (texture_ && gpu_.replace && gpu_.replace(*texture_, *frame)) return;
  texture_.reset();
  if (gpu_.upload) texture_ = gpu_.upload(*frame);
}

}  // namespace kavlon::app
