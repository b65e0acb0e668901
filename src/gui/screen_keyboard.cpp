/*
 * Builds, draws and operates an on-screen keyboard: a press on a key becomes text or a key tap in
 * an InputFeed, or changes the keyboard's own state. No key list is kept; take_pointer and draw
 * each rebuild it with compute_keyboard_keys from page_, shifted_ and the area, so what is painted
 * and what is hit agree as long as both get the same display size. open picks the page for a
 * field, take_pointer follows a press from its start to its release, and act carries out the key
 * only on release.
 */
#include "gui/screen_keyboard.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "gui/context.h"
#include "gui/input_feed.h"
#include "gui/paint.h"
#include "text/unicode.h"
#include "text/visual.h"

namespace kavlon::gui {

namespace {

using Action = ScreenKey::Action;

constexpr float kPadding = 8;      // around the keys, points
constexpr float kGap = 6;          // between keys
constexpr float kKeyHeight = 52;
constexpr float kMaxWidth = 1100;
constexpr int kRows = 4;
constexpr float kRowUnits = 10;    // every row is ten ordinary keys wide
constexpr float kTextSize = 22;

constexpr Color kBackground{34, 34, 34, 250};
constexpr Color kTopLine{120, 120, 120, 255};
constexpr Color kKeyFill{72, 72, 72, 255};
constexpr Color kFunctionKeyFill{52, 52, 52, 255};
constexpr Color kPressedFill{130, 130, 130, 255};
constexpr Color kKeyText{255, 255, 255, 255};

// One key before layout. The views point at string literals, so a shape can be copied and returned
// freely; compute_keyboard_keys makes owned strings of them.
struct KeyShape {
  Action action = Action::type;
  std::string_view cap;
  std::string_view text;
  std::string_view name;  // after "osk:"; the typed text when empty
  float units = 1;
};

KeyShape letter(std::string_view c) { return {Action::type, c, c, {}, 1}; }

// The standard Israeli layout's letter rows: / and ' stand where Q and W are.
constexpr std::array<std::string_view, 10> kHebrew1 = {"/", "'", "ק", "ר", "א", "ט", "ו", "ן", "ם", "פ"};
constexpr std::array<std::string_view, 10> kHebrew2 = {"ש", "ד", "ג", "כ", "ע", "י", "ח", "ל", "ך", "ף"};
constexpr std::array<std::string_view, 9> kHebrew3 = {"ז", "ס", "ב", "ה", "נ", "מ", "צ", "ת", "ץ"};
constexpr std::array<std::string_view, 10> kEnglish1 = {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"};
constexpr std::array<std::string_view, 9> kEnglish2 = {"a", "s", "d", "f", "g", "h", "j", "k", "l"};
constexpr std::array<std::string_view, 7> kEnglish3 = {"z", "x", "c", "v", "b", "n", "m"};
constexpr std::array<std::string_view, 10> kSymbols1 = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
constexpr std::array<std::string_view, 10> kSymbols2 = {"-", "/", ":", ";", "(", ")", "$", "&", "@", "\""};
constexpr std::array<std::string_view, 9> kSymbols3 = {"#", "+", "*", "=", "_", "%", "'", "?", "!"};

template <std::size_t N>
void add_letters(std::vector<KeyShape>& row, const std::array<std::string_view, N>& letters) {
  for (std::string_view c : letters) row.push_back(letter(c));
}

const KeyShape kBackspace{Action::backspace, "Backspace", {}, "backspace", 1};

std::vector<KeyShape> bottom_row(KeyboardPage page) {
  const KeyShape switch_page = page == KeyboardPage::symbols
                                  ? KeyShape{Action::letters, "ABC \u05D0\u05D1\u05D2", {}, "letters", 1.25f}
                                  : KeyShape{Action::symbols, "123", {}, "symbols", 1.25f};
  const KeyShape language = page == KeyboardPage::hebrew ? KeyShape{Action::language, "EN", {}, "language", 1.25f}
                                                        : KeyShape{Action::language, "\u05E2\u05D1", {}, "language", 1.25f};
  // The units add up to ten (1.25 + 1.25 + 1 + 3 + 1 + 1.25 + 1.25), so this row spans the full
  // width; keep that sum when changing a key.
  return {switch_page,
          language,
          letter(","),
          {Action::space, " ", " ", "space", 3},
          letter("."),
          {Action::enter, "Enter", {}, "enter", 1.25f},
          {Action::hide, "Hide", {}, "hide", 1.25f}};
}

std::array<std::vector<KeyShape>, kRows> page_rows(KeyboardPage page, bool shifted) {
  std::array<std::vector<KeyShape>, kRows> rows;
  switch (page) {
    case KeyboardPage::english:
      add_letters(rows[0], kEnglish1);
      add_letters(rows[1], kEnglish2);
      // Only the cap shows that shift is on. The name stays the same, so a press is still matched
      // and a recorded widget still found in either state.
      rows[2].push_back({Action::shift, shifted ? "SHIFT" : "Shift", {}, "shift", 1.5f});
      add_letters(rows[2], kEnglish3);
      // Seven letters leave three units, shared by two keys of 1.5, hence a wider key than
      // kBackspace.
      rows[2].push_back({Action::backspace, kBackspace.cap, {}, "backspace", 1.5f});
      break;
    case KeyboardPage::hebrew:
      add_letters(rows[0], kHebrew1);
      add_letters(rows[1], kHebrew2);
      add_letters(rows[2], kHebrew3);
      rows[2].push_back(kBackspace);
      break;
    case KeyboardPage::symbols:
      add_letters(rows[0], kSymbols1);
      add_letters(rows[1], kSymbols2);
      add_letters(rows[2], kSymbols3);
      rows[2].push_back(kBackspace);
      break;
  }
  rows[3] = bottom_row(page);
  return rows;
}

std::string upper(std::string_view ascii) {
  std::string out(ascii);
  for (char& c : out) {
    // Only ASCII letters change; the comma and full stop of the bottom row pass through as they
    // are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Returns the key under p, or null in a gap or the padding. The pointer goes into `keys`, so it
// lasts only as long as that vector.
const ScreenKey* key_at(const std::vector<ScreenKey>& keys, Vec2 p) {
  for (const ScreenKey& k : keys) {
    if (p.x >= k.rect.min.x && p.x < k.rect.max.x && p.y >= k.rect.min.y && p.y < k.rect.max.y) return &k;
  }
  return nullptr;
}

bool inside(Rect r, Vec2 p) { return p.x >= r.min.x && p.x < r.max.x && p.y >= r.min.y && p.y < r.max.y; }

}  // namespace

Rect compute_keyboard_area(Vec2 display) {
  const float width = std::min(display.x, kMaxWidth);
  // 2 * 8 + 4 * 52 + 3 * 6 = 242 points, whatever the display's height. On a 1920 x 1080 display
  // the area runs from (410, 838) to (1510, 1080).
  const float height = 2 * kPadding + kRows * kKeyHeight + (kRows - 1) * kGap;
  const float left = (display.x - width) / 2;
  return {{left, display.y - height}, {left + width, display.y}};
}

std::vector<ScreenKey> compute_keyboard_keys(KeyboardPage page, bool shifted, Rect area) {
  // The width of an ordinary key, once the padding and the nine gaps of a ten-key row are taken
  // off: (1100 - 16 - 54) / 10 = 103 at full width.
  const float unit = (area.width() - 2 * kPadding - (kRowUnits - 1) * kGap) / kRowUnits;
  std::vector<ScreenKey> keys;
  const auto rows = page_rows(page, shifted);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // A wide key also covers the gaps that the ordinary keys in its place would have had between
    // them, so rows of ten units end at the same edge however many keys they have. With a unit of
    // 103, the space key is 3 * 103 + 2 * 6 = 321 wide.
    auto key_width = [&](const KeyShape& k) { return k.units * unit + (k.units - 1) * kGap; };
    float row_width = (static_cast<float>(rows[r].size()) - 1) * kGap;
    for (const KeyShape& k : rows[r]) row_width += key_width(k);
    // A shorter row is centred, as on a physical keyboard.
    float x = area.min.x + (area.width() - row_width) / 2;
    const float y = area.min.y + kPadding + static_cast<float>(r) * (kKeyHeight + kGap);
    for (const KeyShape& shape : rows[r]) {
      const float w = key_width(shape);
      ScreenKey key;
      key.action = shape.action;
      const bool capital = shifted && page == KeyboardPage::english && shape.action == Action::type;
      key.cap = capital ? upper(shape.cap) : std::string(shape.cap);
      key.text = capital ? upper(shape.text) : std::string(shape.text);
      // Taken from the shape's text, not the capital, so "Q" is still "osk:q". Names must differ
      // within a page, since take_pointer and draw tell keys apart by them.
      key.name = "osk:" + std::string(shape.name.empty() ? shape.text : shape.name);
      key.rect = rect_xywh(x, y, w, kKeyHeight);
      keys.push_back(std::move(key));
      x += w + kGap;
    }
  }
  return keys;
}

void ScreenKeyboard::open(std::uint32_t field, FieldKind kind) {
  field_ = field;
  kind_ = kind;
  // A link typed in Hebrew letters is no link: only names and notices take the owner's last choice.
  letters_ = kind == FieldKind::words ? words_letters_ : KeyboardPage::english;
  // A digits field starts on the symbols page with English behind it, which is where the letters
  // key leads.
  page_ = kind == FieldKind::digits ? KeyboardPage::symbols : letters_;
  shifted_ = false;
  pressed_.reset();
}

bool ScreenKeyboard::take_pointer(std::optional<Vec2> position, bool down, Vec2 display, InputFeed& feed) {
  // was_down_ is kept up to date even while the keyboard is hidden; otherwise a button already
  // held when it appears would count as a new press on it.
  const bool starting = down && !was_down_;
  was_down_ = down;
  if (!visible()) {
    press_on_keyboard_ = false;
    pressed_.reset();
    return false;
  }
  const Rect a = area(display);
  // Decided once, at the start of a press: one begun on the keyboard stays its own when dragged
  // off, and one begun elsewhere never presses a key by sliding onto it.
  if (starting) press_on_keyboard_ = position && inside(a, *position);
  if (press_on_keyboard_) {
    const std::vector<ScreenKey> keys = compute_keyboard_keys(page_, shifted_, a);
    if (down) {
      if (starting) {
        const ScreenKey* k = position ? key_at(keys, *position) : nullptr;
        // The name is kept because `keys` is gone after this call. A press that starts in a gap
        // leaves pressed_ empty and so does nothing on release.
        if (k != nullptr) pressed_ = k->name;
      }
      return true;
    }
    press_on_keyboard_ = false;
    const ScreenKey* k = position ? key_at(keys, *position) : nullptr;
    const std::optional<std::string> pressed = std::exchange(pressed_, std::nullopt);
    // The release must be over the key where the press began. Sliding off and letting go cancels
    // it; sliding back first still types.
    if (k != nullptr && pressed == k->name) act(*k, feed);
    return true;
  }
  // With the button up, a pointer over the keyboard gives true; a held press that began elsewhere
  // gives false, even over the keys.
  return !down && position && inside(a, *position);
}

void ScreenKeyboard::act(const ScreenKey& key, InputFeed& feed) {
  switch (key.action) {
    case Action::type:
      feed.push_text(key.text, true);
      // Space, backspace and a change of page leave shift on; the next typed character clears it,
      // a comma or digit included.
      shifted_ = false;  // one capital, as a phone keyboard's shift
      break;
    case Action::space: feed.push_text(" ", true); break;
    case Action::backspace: feed.push_tap(Key::backspace, {}, true); break;
    case Action::enter: feed.push_tap(Key::enter, {}, true); break;
    case Action::shift: shifted_ = !shifted_; break;
    case Action::language:
      // On the symbols page the alphabet behind it, letters_, decides: Hebrew turns to English and
      // English to Hebrew, and the key leaves the symbols page either way.
      letters_ = page_ == KeyboardPage::hebrew || (page_ == KeyboardPage::symbols && letters_ == KeyboardPage::hebrew)
                     ? KeyboardPage::english
                     : KeyboardPage::hebrew;
      page_ = letters_;
      // Switching in another kind of field is not remembered, so it can't alter the choice that
      // the next words field opens with.
      if (kind_ == FieldKind::words) words_letters_ = letters_;
      break;
    case Action::symbols: page_ = KeyboardPage::symbols; break;
    case Action::letters: page_ = letters_; break;
    case Action::hide: hide(); break;
  }
}

void ScreenKeyboard::draw(Context& ctx) const {
  if (!visible()) return;
  const Vec2 display = ctx.display_size();
  const Rect a = area(display);
  const Ui ui(ctx, ImGui::GetForegroundDrawList(), a, Rect{{0, 0}, display}, "screen_keyboard");
  ui.fill(a, kBackground);
  ui.fill(Rect{a.min, {a.max.x, a.min.y + 1}}, kTopLine);
  for (const ScreenKey& key : compute_keyboard_keys(page_, shifted_, a)) {
    // pressed_ lasts until the release, so the key stays lit even while the pointer has slid off
    // it.
    const bool pressed = pressed_ == key.name;
    const Color fill = pressed ? kPressedFill : key.action == Action::type ? kKeyFill : kFunctionKeyFill;
    ui.fill(key.rect, fill, 6);
    const TextStyle style{kProportional, key.action == Action::type ? kTextSize : kTextSize * 0.8f, kKeyText};
    ui.child(key.rect).centered_label(key.cap, style, text::contains_hebrew(key.cap) ? &text::visual : nullptr);
    if (ctx.recording()) {
      WidgetItem w;
      w.kind = WidgetItem::Kind::button;
      w.label = key.cap;
      // The name after "##" tells apart keys by more than their cap, and stays put when shift
      // changes the cap: "q##osk:q" becomes "Q##osk:q".
      w.id = key.cap + "##" + key.name;
      w.window = "screen_keyboard";
      w.rect = key.rect;
      w.visible = key.rect;
      ctx.record().widgets.push_back(std::move(w));
    }
  }
}

}  // namespace kavlon::gui
