/*
 * Uploads decoded RGBA pictures to OpenGL and hands them out as shared handles, the last of which
 * deletes the GPU texture. An upload leaves the caller's 2D texture binding as it found it.
 */
#include "app/gl_texture.h"

#include <SDL_opengl.h>

namespace kavlon::app {

struct Texture::Name {
  GLuint gl = 0;
  ~Name() {
    if (gl != 0) glDeleteTextures(1, &gl);
  }
};

std::optional<Texture> Texture::upload(const image::RgbaImage& image, TextureFilter filter) {
  // The upload below reads width x height x 4 bytes whatever the buffer holds, so a 2 x 3 image
  // must have exactly 24.
  if (image.width == 0 || image.height == 0 || image.pixels.size() != std::size_t(image.width) * image.height * 4) {
    return std::nullopt;
  }
  // Errors left by earlier GL calls would otherwise be taken for a failure of this upload.
  while (glGetError() != GL_NO_ERROR) {
  }
  auto name = std::make_shared<Name>();
  glGenTextures(1, &name->gl);
  if (name->gl == 0) return std::nullopt;
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, name->gl);
  const GLint mode = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows are tightly packed: at width 3 a row is 12 bytes, which an alignment of 8 would read as
  // 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  const bool failed = glGetError() != GL_NO_ERROR;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  // Dropping the only handle here deletes the texture name.
  if (failed) return std::nullopt;
  Texture t;
  t.name_ = std::move(name);
  t.width_ = image.width;
  t.height_ = image.height;
  return t;
}

void* Texture::id() const {
  return name_ ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(name_->gl)) : nullptr;
}

std::uint32_t query_max_texture_side() {
  GLint side = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
  return side > 0 ? static_cast<std::uint32_t>(side) : 2048u;
}

}  // namespace kavlon::app
