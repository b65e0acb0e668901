// Lists that do not fit their view move a row at a time, rest on whole rows and keep their
// highlighted row in view: the motion and placement rules, then the whole board at fixed times.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>

#include "data/sample_provider.h"
#include "middle_board_fixture.h"
#include "ui/list_scroll.h"

namespace kavlon::ui {
namespace {

TEST(ListScroll, FirstRestAndVisibleRows) {
  struct Case {
    std::size_t rows, visible;
    std::optional<std::size_t> highlight;
    std::size_t first;
  };
  const Case cases[] = {
      {6, 3, std::nullopt, 0},  // nothing highlighted: the top
      {6, 3, 2, 2},             // the highlighted row at the top, the rows after it below
      {6, 3, 5, 3},             // near the end: the last place
      {3, 3, 2, 0},             // fits: no motion at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compute_first_rest(c.rows, c.visible, c.highlight), c.first) << c.rows << " " << c.visible;
  }
  EXPECT_EQ(compute_visible_rows(100, 32.6667f, 1), 3u);  // rows sized to fill the view exactly
  EXPECT_EQ(compute_visible_rows(100, 40, 1), 2u);
  EXPECT_EQ(compute_visible_rows(20, 40, 1), 1u);  // a view lower than a row still shows one
}

// Six rows, three in view, 40-point steps, the cycle starting at place 2, at 20 frames a second.
TEST(ListScroll, RestsGlidesAndWrapsAround) {
  const ListScrollGeometry g{6, 3, 40, 2};
  ListScrollState s;
  advance_list_scroll(s, g, 0.05f, 1);
  EXPECT_EQ(s, (ListScrollState{80, kListRest, true}));  // placed at once, resting
  std::vector<float> rests;                                // places rested on, in order
  float rested = 0;
  int gliding_frames = 0;
  for (int f = 0; f < 20 * 40; ++f) {
    const ListScrollState before = s;
    advance_list_scroll(s, g, 0.05f, 1);
    if (before.pause_left > 0) {
      EXPECT_EQ(std::fmod(before.offset, 40.0f), 0) << "frame " << f;  // rests only on whole rows
      if (rests.empty() || rests.back() != before.offset) rests.push_back(before.offset);
      rested += 0.05f;
    } else {
      ++gliding_frames;
      EXPECT_GE(s.offset, before.offset);
    }
  }
  // 80 (start), 120 (the last place), jump to 0, then 40, 80, 120, 0, ...
  ASSERT_GE(rests.size(), 6u);
  EXPECT_EQ((std::vector<float>(rests.begin(), rests.begin() + 6)), (std::vector<float>{80, 120, 0, 40, 80, 120}));
  // A glide of 40 points at 160 points a second: 5 frames of the 20 a second.
  EXPECT_GT(rested, 10 * gliding_frames * 0.05f);
}

TEST(ListScroll, FittingBrokenStepsAndChangedRows) {
  ListScrollState s{80, 1, true};
  advance_list_scroll(s, {3, 3, 40, 0}, 0.05f, 1);
  EXPECT_EQ(s, ListScrollState{});  // fits: at the top, unplaced
  for (float step : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    ListScrollState resting{40, 2, true};
    advance_list_scroll(resting, {6, 3, 40, 0}, step, 1);
    EXPECT_EQ(resting, (ListScrollState{40, 2, true})) << step;
    ListScrollState gliding{50, 0, true};
    advance_list_scroll(gliding, {6, 3, 40, 0}, step, 1);
    EXPECT_EQ(gliding.offset, 50) << step;
  }
  // Rows grew while the list rested: it rests on a whole row of the new height.
  ListScrollState grown{80, 2, true};
  advance_list_scroll(grown, {6, 3, 45, 0}, 0.05f, 1);
  EXPECT_EQ(grown.offset, 90);
  // A poisoned state starts over at the first place.
  ListScrollState broken{std::numeric_limits<float>::quiet_NaN(), 0, true};
  advance_list_scroll(broken, {6, 3, 40, 1}, 0.05f, 1);
  EXPECT_EQ(broken, (ListScrollState{40, kListRest, true}));
}

TEST(ListScroll, HighlightedRowIsPinnedAtTheEdgeItWouldCross) {
  const gui::Rect view = gui::rect_xywh(0, 100, 300, 122);  // three rows of 40, gaps of 1
  struct Case {
    std::optional<std::size_t> highlight;
    float offset;
    std::optional<std::size_t> pinned;
    float pinned_top;
    gui::Rect rows_clip;
  };
  const Case cases[] = {
      {1, 0, std::nullopt, 0, view},                                   // in view: drawn in place
      {4, 0, 4, 182, {{0, 100}, {300, 181}}},                           // below: held at the bottom
      {0, 82, 0, 100, {{0, 141}, {300, 222}}},                          // scrolled past: held at the top
      {std::nullopt, 82, std::nullopt, 0, view},                        // nothing highlighted
      {2, 40.6f, std::nullopt, 0, view},                                // drawn 41 points up: still in view
  };
  for (const Case& c : cases) {
    const ListPlacement p = compute_list_placement(view, 40, 1, 6, c.highlight, c.offset);
    EXPECT_EQ(p.pinned, c.pinned) << c.offset;
    if (c.pinned) {
      EXPECT_EQ(p.pinned_top, c.pinned_top) << c.offset;
    }
    EXPECT_EQ(p.rows_clip, c.rows_clip) << c.offset;
  }
  EXPECT_EQ(compute_list_placement(view, 40, 1, 6, std::nullopt, 40.6f).scroll, 41);  // whole pixels
  EXPECT_EQ(compute_list_placement(view, 40, 1, 6, std::nullopt, 40.6f, 2).scroll, 40.5f);  // of a 4K screen
  EXPECT_EQ(compute_list_placement(view, 40, 1, 6, std::nullopt, 500).scroll, 123);    // never past the end
}

// The sample day at a fixed local time.
data::DisplayData sample_day_at(int hour, int minute) {
  using namespace std::chrono;
  data::SampleProvider p;
  const auto t = sys_days{year{2026} / December / 17} + hours{hour} + minutes{minute};
  return p.get(time_point_cast<nanoseconds>(t), "");
}

struct ListCheck {
  const char* name;
  const std::vector<data::TimeLabel>* rows;
  const ListScrollState* state;
  std::set<std::string> times;              // this list's time texts
  std::set<std::set<std::string>> shown;    // the sets of rows seen whole at rests
};

// At every rest of every list that overflows, each of its rows that shows is whole (its time,
// and the highlight band, inside what clips it) and the highlighted row is among them; and the
// lists do move, through more than one place. Two fixed times of the sample day, the masthead
// and the heritage arrangements, at 1920 × 1080 (3 of 7 tefillos, 5 of 10 zmanim, 1 of 4
// classes show at once) and at 1280 × 720.
TEST(ListScroll, AtEveryRestTheRowsAreWholeAndTheNextRowShows) {
  for (gui::Vec2 size : {gui::Vec2{1920, 1080}, gui::Vec2{1280, 720}}) {
    gui::Headless h(size);
    install_fonts(h.context(), config::FontConfig{});
    for (config::ThemePreset theme : {config::ThemePreset::classic_dark, config::ThemePreset::heritage}) {
      install_style(h.context(), theme);
      const ThemePalette palette = compute_palette(theme);
      for (auto [hour, minute] : {std::pair{7, 42}, std::pair{18, 5}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + " " + (palette.is_heritage ? "heritage" : "masthead") +
                     " at " + std::to_string(hour) + ":" + std::to_string(minute));
        const data::DisplayData d = sample_day_at(hour, minute);
        testing::RowsBoard b;
        b.theme = theme;
        std::vector<ListCheck> lists = {{"zmanim", &d.zmanim, &b.state.zmanim_scroll, {}, {}},
                                        {"tefillos", &d.services, &b.state.services_scroll, {}, {}},
                                        {"classes", &d.classes, &b.state.classes_scroll, {}, {}}};
        for (ListCheck& l : lists) {
          for (const data::TimeLabel& r : *l.rows) l.times.insert(r.time);
        }
        int overflowing = 0;
        for (int f = 0; f < 160; ++f) {  // 80 s of board time, a frame every half second
          std::vector<bool> resting;
          for (const ListCheck& l : lists) resting.push_back(l.state->pause_left > 0);
          const gui::FrameRecord& rec = h.frame(
              [&](gui::Context& ctx) { draw_board(ctx, d, b.state, b.textures, b.settings(), 0.5f); }, {0.5f});
          for (std::size_t k = 0; k < lists.size(); ++k) {
            ListCheck& l = lists[k];
            if (!resting[k]) continue;
            std::set<std::string> whole;
            auto expect_whole = [&](const gui::PaintItem& i) {
              EXPECT_GE(i.rect.min.y, i.clip.min.y - 0.5f) << l.name << " " << i.text << " frame " << f;
              EXPECT_LE(i.rect.max.y, i.clip.max.y + 0.5f) << l.name << " " << i.text << " frame " << f;
            };
            for (std::size_t n = 0; n < rec.items.size(); ++n) {
              const gui::PaintItem& i = rec.items[n];
              if (i.kind != gui::PaintItem::Kind::text || l.times.count(i.text) == 0) continue;
              if (i.rect.max.y <= i.clip.min.y || i.rect.min.y >= i.clip.max.y) continue;  // hidden
              expect_whole(i);
              whole.insert(i.text);
              // A highlighted row's band is painted just before its time.
              const gui::PaintItem& before = rec.items[n - 1];
              if (before.kind == gui::PaintItem::Kind::fill && before.color == palette.highlight_band) {
                expect_whole(before);
              }
            }
            for (const data::TimeLabel& r : *l.rows) {
              if (r.highlight) {
                EXPECT_EQ(whole.count(r.time), 1u) << l.name << " next row " << r.time << " frame " << f;
              }
            }
            l.shown.insert(whole);
          }
        }
        for (const ListCheck& l : lists) {
          if (l.shown.empty()) continue;  // fits: never rests
          ++overflowing;
          std::set<std::string> seen;
          std::size_t most = 0;
          for (const auto& rest : l.shown) {
            seen.insert(rest.begin(), rest.end());
            most = std::max(most, rest.size());
          }
          // Every row shows whole at some rest, unless the view holds a single row: then it is
          // the highlighted one, whenever there is one.
          if (most > 1) {
            EXPECT_EQ(seen, l.times) << l.name;
          } else if (std::any_of(l.rows->begin(), l.rows->end(), [](const data::TimeLabel& r) { return r.highlight; })) {
            EXPECT_EQ(l.shown.size(), 1u) << l.name;
          } else {
            EXPECT_EQ(seen, l.times) << l.name;
          }
        }
        EXPECT_GE(overflowing, 2);
      }
    }
  }
}

}  // namespace
}  // namespace kavlon::ui
