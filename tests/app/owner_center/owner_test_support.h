#pragma once
// Drives the Owner Center's window headless, as an owner would: one state, the board's test
// settings, and a driver whose every frame draws the window.

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/owner_center/config_ui.h"
#include "app/owner_center/window.h"
#include "gui/driver.h"
#include "gui/headless.h"

namespace kavlon::owner::test {

struct BoardTestSettings {
  std::int32_t day_offset = 0;
  std::string time_override_input;
  std::optional<std::chrono::nanoseconds> time_override;
  std::optional<std::chrono::nanoseconds> sof_zman_shema;  // the display data's Krias Shema time of day
  tz::ZoneRef zone = tz::ZoneRef::utc();                   // the board's zone
  TestingInputs inputs() { return {day_offset, time_override_input, time_override, sof_zman_shema, zone}; }
};

// Draws the open state's window for one frame and saves what SAVE & APPLY (or FINISH) hands
// over at once, in that frame, where the board saves on a worker and answers a frame or more
// later. Returns the configuration saved in this frame.
inline std::optional<config::AppConfig> draw_and_save(ConfigUi& state, BoardTestSettings& settings) {
  TestingInputs testing = settings.inputs();
  std::optional<config::AppConfig> handed = draw_owner_window(state, testing);
  if (!handed) return std::nullopt;
  if (auto written = handed->save(state.config_path); !written) {
    state.save_failed(written.error());
    return std::nullopt;
  }
  state.save_done(*handed);
  return handed;
}

// A window at the Owner Center's size; `saved` keeps what SAVE & APPLY (or FINISH) handed over
// once it is saved (draw_and_save).
class OwnerHarness {
 public:
  explicit OwnerHarness(ConfigUi& state, gui::Vec2 screen = {1280, 720})
      : headless_(screen), state_(&state), driver_(headless_, [this](gui::Context&) {
          if (auto s = draw_and_save(*state_, settings_)) saved = std::move(s);
        }) {}

  gui::Driver& owner() { return driver_; }
  gui::Context& context() { return headless_.context(); }
  // The board's test settings the window is drawn with.
  BoardTestSettings& settings() { return settings_; }
  const gui::FrameRecord& record() const { return driver_.record(); }
  // True when some painted text reads exactly `text`.
  bool shows(std::string_view text) const { return !record().find_text(text).empty(); }
  // True when `text` is painted, possibly wrapped over consecutive lines.
  bool shows_wrapped(std::string_view text) const { return !record().find_wrapped_text(text).empty(); }

  std::optional<config::AppConfig> saved;

 private:
  gui::Headless headless_;
  ConfigUi* state_;
  BoardTestSettings settings_;
  gui::Driver driver_;
};

inline unsigned file_mode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// A valid configuration whose onboarding is done, so the state opens as the Owner Center.
inline config::AppConfig applied_config() {
  config::AppConfig c;
  c.onboarding_completed = true;
  c.timezone = "America/New_York";
  c.location.name = "Crown Heights";
  return c;
}

// A file picker that lists a folder at once, on the calling thread, so a test chooses a file
// in the frames the driver runs anyway.
inline FilePicker picker_listing_at_once() {
  return FilePicker([](std::filesystem::path path, FileFilter filter) {
    auto [tx, rx] = make_channel<Result<ListingOutcome>>();
    tx.try_send(list_for_picker(path, filter));
    return std::move(rx);
  });
}

// Assets folder listings read at once, on the calling thread, so a drop-down is there in the
// first frame that asks for it.
inline AssetListings asset_listings_at_once() {
  return AssetListings([](JobOwner&, std::string folder) {
    auto [tx, rx] = make_channel<Result<std::vector<std::string>>>();
    tx.try_send(list_image_paths(folder));
    return Job<Result<std::vector<std::string>>>(std::move(rx));
  });
}

// Chooses `file` in the open picker by typing its path.
inline void choose_in_picker(gui::Driver& owner, const std::filesystem::path& file) {
  owner.click("##picker_path");
  owner.press(gui::Key::a, {.ctrl = true});
  owner.type(file.string());
  owner.click("Go");
}

// Types `text` into the number or text field `name` after one click, and ends with Enter.
inline void type_into(gui::Driver& owner, std::string_view name, std::string_view text,
                      std::initializer_list<std::string_view> scope = {}) {
  owner.click(name, scope);
  owner.type(text);
  owner.press(gui::Key::enter);
}

// Presses a row's remove button twice: the first press only asks ("Remove?").
inline void remove_row(gui::Driver& owner, std::string_view name, std::initializer_list<std::string_view> scope) {
  owner.click(name, scope);
  owner.click(name, scope);
}

// An open Owner Center over `applied`.
inline ConfigUi open_owner_center(const config::AppConfig& applied, const std::filesystem::path& path) {
  ConfigUi s = ConfigUi::create(applied, path);
  s.toggle(applied);
  return s;
}

// A window of an open state, as a test prepares it: a page of the Owner Center or a step of the
// guided setup, with the buttons of its bar.
struct OwnerWindowCase {
  const char* name;
  std::function<void(ConfigUi&)> prepare;
  std::vector<std::string> bar;
};

inline std::function<void(ConfigUi&)> on_page(OwnerPageId id) {
  return [id](ConfigUi& s) { s.page = static_cast<int>(id); };
}

inline std::function<void(ConfigUi&)> at_setup_step(int step) {
  return [step](ConfigUi& s) {
    s.onboarding = true;
    s.onboarding_step = step;
  };
}

inline const std::vector<std::string> kSaveBar = {"SAVE & APPLY", "CLOSE WITHOUT SAVING", "RESET CHANGES"};
inline const std::vector<std::string> kSetupBar = {"BACK", "NEXT", "SET UP LATER"};

}  // namespace kavlon::owner::test
