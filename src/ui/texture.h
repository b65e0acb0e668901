#pragma once
// A board texture as the board sees it: the toolkit's identifier and the image's size.

#include <optional>

#include "gui/paint.h"

namespace kavlon::ui {

struct Texture {
  gui::TextureId id = nullptr;
  float width = 0;   // pixels
  float height = 0;  // pixels
};

// The seven optional board textures, built anew each frame by the frame loop; an absent entry
// means the application has no such texture.
struct BoardTextures {
  std::optional<Texture> background;
  std::optional<Texture> logo;
  std::optional<Texture> payment_zelle;
  std::optional<Texture> payment_cash_app;
  std::optional<Texture> payment_venmo;
  std::optional<Texture> payment_paypal;
  std::optional<Texture> payment_custom;
};

// A white tint of opacity `a` limited to 0..1: every premultiplied channel a × 255 truncated.
gui::Color compute_white_tint(float a);

}  // namespace kavlon::ui
