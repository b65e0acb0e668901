#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>

#include "gui/area.h"
#include "gui/gl_window.h"
#include "gui/texture.h"

namespace kavlon::gui {
namespace {

image::RgbaImage solid(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  image::RgbaImage img;
  img.width = w;
  img.height = h;
  for (std::uint32_t i = 0; i < w * h; ++i) img.pixels.insert(img.pixels.end(), {r, g, b, 255});
  return img;
}

GLuint gl_name(const Texture& t) { return static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(t.id())); }

// One frame painting `texture` over the left half; `mid_frame` runs after the painting.
Pixels paint(GlWindow& w, TextureId texture, const std::function<void()>& mid_frame = [] {}) {
  w.poll_events();
  w.begin_frame();
  {
    Area area(w.context(), "##pictures", rect_xywh(0, 0, 64, 64));
    area.ui().image(rect_xywh(0, 0, 32, 64), texture, rgb(0xFFFFFF));
  }
  mid_frame();
  w.end_frame(false);
  return w.read_pixels();
}

class TextureWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
    auto opened = GlWindow::open({"kavlon textures", 64, 64, false, false});
    ASSERT_TRUE(opened.ok()) << opened.error();
    window = std::move(opened).value();
  }
  std::unique_ptr<GlWindow> window;
};

using GlWindowTexture = TextureWindow;

// The board may drop a picture after painting it in the frame being built (a rebuild in the
// frame's last step): the frame still draws it, and the GPU texture goes once it is drawn.
TEST_F(GlWindowTexture, ATextureDroppedMidFrameIsDrawnThenDeleted) {
  auto red = Texture::upload(solid(4, 4, 255, 0, 0), TextureFilter::nearest);
  ASSERT_TRUE(red);
  const GLuint name = gl_name(*red);
  auto kept = Texture::upload(solid(4, 4, 0, 0, 255), TextureFilter::linear);
  ASSERT_TRUE(kept);
  auto copy = kept;
  kept.reset();  // another handle still holds it

  bool alive_mid_frame = false;
  const Pixels px = paint(*window, red->id(), [&] {
    red.reset();
    alive_mid_frame = glIsTexture(name) == GL_TRUE;
  });
  EXPECT_TRUE(alive_mid_frame);
  const auto drawn = px.at(10, 30);
  EXPECT_EQ(drawn.r, 255);
  EXPECT_EQ(drawn.b, 0);
  EXPECT_EQ(glIsTexture(name), GL_FALSE);
  EXPECT_EQ(glIsTexture(gl_name(*copy)), GL_TRUE);
}

// A video frame replaces the pixels under the same id, at a new size or the same one; every
// handle sees the new size, and a picture the GPU cannot take leaves the old one.
TEST_F(GlWindowTexture, ReplacedInPlaceKeepsItsIdAndShowsTheNewPicture) {
  auto t = Texture::upload(solid(4, 4, 255, 0, 0), TextureFilter::linear);
  ASSERT_TRUE(t);
  const Texture other_handle = *t;
  const TextureId id = t->id();

  ASSERT_TRUE(t->replace(solid(8, 2, 0, 255, 0)));
  EXPECT_EQ(t->id(), id);
  EXPECT_EQ(other_handle.width(), 8u);
  EXPECT_EQ(other_handle.height(), 2u);
  EXPECT_EQ(paint(*window, id).at(10, 30).g, 255);

  ASSERT_TRUE(t->replace(solid(8, 2, 0, 0, 255)));  // same size: the pixels only
  const auto blue = paint(*window, id).at(10, 30);
  EXPECT_EQ(blue.b, 255);
  EXPECT_EQ(blue.g, 0);

  EXPECT_FALSE(t->replace(image::RgbaImage{}));
  EXPECT_FALSE(Texture(8, 2).replace(solid(8, 2, 1, 1, 1)));  // no GPU texture behind it
  EXPECT_EQ(t->width(), 8u);
  EXPECT_EQ(paint(*window, id).at(10, 30).b, 255);
}

}  // namespace
}  // namespace kavlon::gui
