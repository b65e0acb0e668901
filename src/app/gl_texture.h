#pragma once
// GPU textures for the board's pictures. A Texture is a shared handle: copies refer to the same
// GPU texture, which is deleted when the last copy goes. Create and drop only on the UI thread
// with the window's GL context current.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "image/rgba_image.h"

namespace kavlon::app {

enum class TextureFilter { Linear, Nearest };

class Texture {
 public:
  // A handle to no GPU texture (id() is null); stands in for a picture where no GPU is needed.
  Texture() = default;

  // Uploads 8-bit unpremultiplied RGBA with clamp-to-edge wrapping and no mipmaps.
  static std::optional<Texture> upload(const image::RgbaImage& image, TextureFilter filter);

  // The GL texture name, as the toolkit's texture id.
  void* id() const;
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

 private:
  struct Name;
  std::shared_ptr<Name> name_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};

// The GL implementation's largest texture side (GL_MAX_TEXTURE_SIZE); needs a current context.
std::uint32_t query_max_texture_side();

}  // namespace kavlon::app
