#pragma once
// GPU textures for the pictures the program draws: board images and video frames. A Texture
// is a shared handle: copies refer to the same GPU texture, which goes when the last copy
// goes, but never before the frame being built has been drawn (a handle dropped mid-frame,
// after the frame painted with it, leaves the texture in place until the window has drawn
// that frame). UI thread only, with the window's GL context current.

#include <cstdint>
#include <memory>
#include <optional>

#include "gui/paint.h"
#include "image/rgba_image.h"

namespace kavlon::gui {

enum class TextureFilter { linear, nearest };

class Texture {
 public:
  // A handle to no GPU texture (id() is null) of the given size; stands in for a picture where
  // no GPU is needed (tests of the code that keeps textures).
  Texture() = default;
  Texture(std::uint32_t width, std::uint32_t height);

  // Uploads 8-bit unpremultiplied RGBA with clamp-to-edge wrapping and no mipmaps; none when
  // the picture is empty or the GPU refuses it.
  static std::optional<Texture> upload(const image::RgbaImage& image, TextureFilter filter);

  // Puts `image` in place of the pixels, keeping id() and the filter; the size follows the
  // picture (a video's frames may change size). Every copy of the handle sees the change.
  // False, with the old pixels kept, when the picture is empty or the GPU refuses it, or
  // when this handle has no GPU texture.
  bool replace(const image::RgbaImage& image);

  // The toolkit's texture id (the GL texture name); null for a handle to no GPU texture.
  TextureId id() const;
  std::uint32_t width() const;
  std::uint32_t height() const;

 private:
  struct Name;
  std::shared_ptr<Name> name_;
};

// Deletes the GPU textures whose last handle went since the previous call. The window calls it
// after it has drawn a frame and before it closes.
void delete_dropped_textures();

}  // namespace kavlon::gui
