/*
 * Draws the same settings page for four frames in a GlWindow, reading the pixels back after each
 * one, then checks one point of the finished picture. The values the controls edit live outside
 * the frame loop, so they carry over from frame to frame. The save button's rectangle is noted
 * while drawing and later tells where in the last frame's pixels to look for the gold fill.
 * Without a DISPLAY the test is skipped.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <cstdlib>
#include <string>

#include "gui/gl_window.h"
#include "gui/panel.h"
#include "gui/widgets.h"

namespace kavlon::gui {
namespace {

constexpr Color kInk = rgb(0x1F150F);
constexpr Color kPaper = rgb(0xECEBE0);
constexpr Color kGold = rgb(0xD2A33A);
constexpr Color kMute = rgb(0xD6D5C9);

// Opens a real window (under xvfb-run in CTest) and draws a settings page of every control;
// the screenshot (gui_controls.png in the build folder) is for a person to look at.
TEST(GlWindow, DrawsOwnerControlsReadably) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  auto opened = GlWindow::open({"kavlon controls", 900, 640, false, false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  GlWindow& w = **opened;
  std::string name = "בית הכנסת חב\"ד 770";
  std::string zip = "11213";
  std::string notice = "Kiddush after davening\nשיעור תניא 8:00";
  bool israel = false;
  int language = 0;
  int page = 1;
  float speed = 0.5f;
  std::uint64_t poll = 30;
  const std::array<std::string_view, 2> languages = {"Hebrew", "English"};
  const std::array<std::string_view, 4> pages = {"Home", "Tefillos", "Shiurim", "Advanced"};
  Pixels px;
  Rect save;
  for (int f = 0; f < 4; ++f) {
    w.poll_events();
    w.begin_frame();
    {
      // Locals of this block are destroyed in reverse order at its closing brace: the window
      // before the style and controls it was drawn with, and all of them before end_frame.
      Controls controls({.text_size = 18, .min_height = 36});
      Style style;
      style.color(ImGuiCol_WindowBg, kInk).color(ImGuiCol_Text, kPaper).color(ImGuiCol_FrameBg, kMute);
      Window window("Owner Center", {.place = rect_xywh(0, 0, 900, 640)});
      page_bar("pages", pages, page);
      space(8);
      if (section("Location", true)) {
        Panel panel({.fill = rgb(0x3D3229), .border = rgb(0x9D9C92), .margins = Margins::all(11), .min_width = 860});
        label("Location shown on the board");
        // Declared after the first label, which keeps the paper colour; later labels in this
        // section must ask for kPaper themselves. It ends with the section, before the buttons.
        Style ink;  // text on light fills
        ink.color(ImGuiCol_Text, kInk).color(ImGuiCol_SliderGrab, kGold).color(ImGuiCol_CheckMark, kInk);
        text_field("##name", name, {.width = 360});
        same_line();
        text_field("##zip", zip, {.hint = "11213", .width = 120});
        check_box("##israel", israel);
        same_line();
        label("Use Israel calendar rules", {.color = kPaper});
        label("Display language", {.color = kPaper, .beside_controls = true});
        same_line();
        combo("##language", language, languages, 160);
        slider_number("##speed", speed, {0.1f, 2.0f}, {.decimals = 1, .suffix = "x", .width = 240});
        same_line();
        label("Scroll speed", {.color = kPaper});
        number_field("##poll", poll, Range<std::uint64_t>{15, 3600}, 1, {.suffix = " seconds", .width = 240});
        text_area("##notice", notice, 3, {.width = 500});
      }
      button("SAVE & APPLY", {.fill = kGold, .text = kInk, .border = kPaper, .min_size = {150, 36}});
      // ImGui reports the rectangle of the last item submitted, so this has to come before the
      // next button.
      save = {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y}, {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
      same_line();
      button("CLOSE WITHOUT SAVING", {.fill = rgb(0x3D3229), .text = kPaper});
    }
    w.end_frame(false);
    // Each pass overwrites px and save, so both describe the fourth frame after the loop.
    px = w.read_pixels();
  }
  // Written before the colour checks, so a wrong colour still leaves a picture to look at.
  const std::string out = std::string(KAVLON_BINARY_DIR) + "/gui_controls.png";
  EXPECT_TRUE(save_png(out, px).ok());
  // Four pixels in from the left edge at half height, to land on the fill beyond the border: a
  // button starting at x = 8 is sampled at x = 12. This takes one point as one pixel.
  const auto gold = px.at(static_cast<int>(save.min.x) + 4, static_cast<int>(save.center().y));
  EXPECT_EQ(gold.r, kGold.r);
  EXPECT_EQ(gold.g, kGold.g);
  EXPECT_EQ(gold.b, kGold.b);
}

}  // namespace
}  // namespace kavlon::gui
