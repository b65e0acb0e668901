#pragma once
// A board texture as the board sees it: the toolkit's identifier and the image's size.

#include <array>
#include <cstddef>
#include <optional>

#include "config/payment_links.h"
#include "gui/paint.h"

namespace kavlon::ui {

struct Texture {
  gui::TextureId id = nullptr;
  float width = 0;   // pixels
  float height = 0;  // pixels
};

// One QR texture per payment method, indexed by config::PaymentMethod.
using PaymentTextures = std::array<std::optional<Texture>, config::all_payment_methods.size()>;

// The seven optional board textures, built anew each frame by the frame loop; an absent entry
// means the application has no such texture.
struct BoardTextures {
  std::optional<Texture> background;
  std::optional<Texture> logo;
  PaymentTextures payments;

  const std::optional<Texture>& payment(config::PaymentMethod m) const {
    return payments[static_cast<std::size_t>(m)];
  }
  std::optional<Texture>& payment(config::PaymentMethod m) { return payments[static_cast<std::size_t>(m)]; }
};

// A white tint of opacity `a` limited to 0..1: every premultiplied channel a × 255 truncated.
gui::Color compute_white_tint(float a);

}  // namespace kavlon::ui
