/*
 * Assembles the board's whole display record for one instant. get() creates a Build and run_steps
 * passes it through a fixed sequence: early steps fill in local time, sun data and ticker text,
 * later ones read them and write their part of b.out. The weather ticker, the per-day file caches
 * and the log-once guards live in members and carry over between calls, which is why the steps
 * that touch them are not const. When a provider is replaced, retire() decides whether the weather
 * ticker moves to the successor or is wound down.
 */
#include "data/config_provider.h"

#include <algorithm>

#include "base/log.h"
#include "config/time_of_day.h"
#include "data/civil_date.h"
#include "data/hayomyom_dataset.h"
#include "data/history_extract.h"
#include "data/override_files.h"
#include "data/status_line.h"
#include "schedule/service_times.h"

namespace kavlon::data {

using namespace std::chrono;

namespace {

constexpr std::string_view kModule = "kavlon::data";

bool english(const config::AppConfig& c) { return c.ui.language == config::DisplayLanguage::english; }

// The override's value when the file has the key (even empty), else the fallback.
template <typename T>
const T& first_present(const std::optional<T>* from_override, const T& fallback) {
  // Two tests are needed: the pointer is null when no override file is loaded, and the optional is
  // empty when the file lacks the key. The result refers to one of the arguments, so the fallback
  // must outlive its use.
  return from_override && *from_override ? **from_override : fallback;
}

struct ServiceLabel {
  RowKind kind;
  const char* hebrew;
  const char* english;
};

ServiceLabel service_label(config::ServiceKind kind) {
  switch (kind) {
    case config::ServiceKind::shacharis: return {RowKind::shacharis, "שחרית", "Shacharis"};
    case config::ServiceKind::mincha: return {RowKind::mincha, "מנחה חול", "Mincha"};
    case config::ServiceKind::maariv: return {RowKind::maariv, "מעריב חול", "Maariv"};
  }
  // Reached only for a value outside the enumerators; the row then gets an empty label rather than
  // an undefined return.
  return {RowKind::other, "", ""};
}

}  // namespace

ConfigProvider::ConfigProvider(config::AppConfig config, std::optional<std::filesystem::path> config_path)
    : config_(std::move(config)) {
  for (const auto& message : config_.validation_errors()) {
    log::warn(kModule, "configuration validation: " + message);
  }
  // A bare file name has an empty parent, so config_dir_ is then set but empty, which differs from
  // not being set. A path ending in a slash has no file name and leaves it unset.
  if (config_path && config_path->has_filename()) config_dir_ = config_path->parent_path();
  if (config_dir_) weather_text_ = load_weather_cache(*config_dir_);
  weather_ = std::make_unique<WeatherTicker>(config_dir_, weather_text_);
}

void ConfigProvider::retire(DataProvider* successor, JobOwner& heir) {
  // weather_ is null after an earlier hand-over, so a repeated call does nothing.
  if (!weather_) return;
  // The cast gives null for a null successor or another provider type, and both then take the path
  // that retires the ticker into heir.
  auto* next = dynamic_cast<ConfigProvider*>(successor);
  if (next && next != this && next->config_dir_ == config_dir_ && same_weather_inputs(config_, next->config_)) {
    // The assignment destroys the ticker that the successor made in its own constructor. Its text
    // must be refreshed as well, or weather_text() would return the text loaded at construction
    // until the successor's next tick.
    next->weather_ = std::move(weather_);
    next->weather_text_ = next->weather_->text();
    return;
  }
  weather_->retire(heir);
}

std::unique_ptr<ConfigProvider> ConfigProvider::create(config::AppConfig config,
                                                       std::optional<std::filesystem::path> config_path) {
  return std::make_unique<ConfigProvider>(std::move(config), std::move(config_path));
}

DisplayData ConfigProvider::get(UtcInstant now_utc, std::string ticker) {
  Build b;
  b.now_utc = now_utc;
  b.zone = tz::configured_or_local_zone(config_.timezone);
  b.ticker = std::move(ticker);

  // get() must never fail. The steps report their own trouble as texts; an exception escaping
  // one (out of memory, a fault in a step) leaves the rest of this second's record empty
  // rather than ending the program, and is logged once until it changes.
  try {
    run_steps(b);
  } catch (const std::exception& e) {
    if (step_failure_.should_log(e.what())) {
      log::error(kModule, "display data build failed", {{"error", e.what()}});
    }
    // Steps that finished before the exception keep their results in the record; the move is
    // explicit because a member of a local variable is not moved automatically on return.
    return std::move(b.out);
  }
  // A completed build clears the remembered failure, so the log guard spans only consecutive
  // failing builds.
  step_failure_.clear();
  return std::move(b.out);
}

// The order carries data. Weather must precede step_ticker, which reads b.ticker; step_local_now
// must precede users of today, weekday or time_of_day; step_sun must precede the countdown,
// Shabbat, zmanim, service and ticker steps. The Hebrew date step sets non_leap_adar for
// step_hayom_yom, the reloads come before the texts that use their files, and the tefillah and
// molad step fills two inputs of step_status_line.
void ConfigProvider::run_steps(Build& b) {
  maybe_weather_ticker(b);
  step_local_now(b);
  step_clock(b);
  step_sun(b);
  step_countdown(b);
  step_civil_date(b);
  step_shabbat_lines(b);
  step_zmanim(b);
  step_services(b);
  step_classes(b);
  step_hebrew_date(b);
  step_mevarchim(b);
  maybe_reload_day_overrides(b);
  maybe_reload_hayom_yom_dataset(b);
  maybe_reload_day_raw(b);
  step_holidays_parsha_rosh_chodesh(b);
  step_pirkei_avot(b);
  step_tefillah_notes_and_molad(b);
  step_status_line(b);
  step_hayom_yom(b);
  step_tehillim(b);
  step_study_and_history(b);
  step_remaining_texts(b);
  step_ticker(b);
}

// --- 1: weather ------------------------------------------------------------------------------

void ConfigProvider::maybe_weather_ticker(Build& b) {
  if (!weather_) return;  // passed on to a successor: this provider is on its way out
  b.ticker = weather_->tick(b.now_utc, std::move(b.ticker), config_);
  weather_text_ = weather_->text();
}

// --- 2-10: time, sun and the timed lists --------------------------------------------------------

void ConfigProvider::step_local_now(Build& b) const {
  const auto offset = compute_utc_offset(b.zone, floor<seconds>(b.now_utc));
  // Adding the offset gives the wall clock, from which the date, weekday and time of day are
  // split. For example, 23:30 UTC at +2 hours becomes 01:30 on the next date. On a day when the
  // clocks change, time_of_day is therefore the clock reading, not the time elapsed since
  // midnight.
  b.local_now = local_time<nanoseconds>(b.now_utc.time_since_epoch() + offset);
  const auto local_day = floor<days>(b.local_now);
  b.today = year_month_day(local_day);
  b.weekday = weekday(local_day);
  b.time_of_day = b.local_now - local_day;
}

void ConfigProvider::step_clock(Build& b) const { b.out.clock = format_clock(b.time_of_day); }

// A failed computation is stored as an error in b.sun. Later steps see it as a null sun_day(), and
// step_ticker passes the error text on.
void ConfigProvider::step_sun(Build& b) const { b.sun = compute_sun_day(config_.location, b.today, b.zone); }

void ConfigProvider::step_countdown(Build& b) const {
  b.out.sof_zman_shema_countdown = compute_shema_countdown(b.sun_day(), b.now_utc, config_.alerts);
}

void ConfigProvider::step_civil_date(Build& b) const {
  b.out.weekday_en = std::string(weekday_name_en(b.weekday));
  b.out.weekday_he = std::string(weekday_name_he(b.weekday));
  b.out.effective_date = b.today;
  b.out.gregorian_date = format_gregorian_date(b.today);
}

void ConfigProvider::step_shabbat_lines(Build& b) const {
  auto lines = compute_shabbat_lines(b.sun_day(), b.weekday, config_.zmanim, config_.ui.language);
  b.out.shabbat_ends_line = std::move(lines.shabbat_ends);
  b.out.candle_lighting_line = std::move(lines.candle_lighting);
}

void ConfigProvider::step_zmanim(Build& b) const {
  // Without sun data the list stays empty, and the highlight step below runs on that empty list.
  if (const SunDay* sun = b.sun_day()) {
    b.out.zmanim = compute_zmanim_rows(*sun, config_.zmanim, config_.ui.language);
  }
  apply_highlight(b.out.zmanim, b.time_of_day);
}

void ConfigProvider::step_services(Build& b) const {
  // Stays empty when there is no sun data; build_service_times is still called, so the service
  // list does not depend on this step having a sunrise.
  std::optional<schedule::LocalSun> local_sun;
  if (const SunDay* sun = b.sun_day()) local_sun = schedule::LocalSun{sun->sunrise.local(), sun->sunset.local()};
  const bool en = english(config_);
  for (const auto& entry : schedule::build_service_times(config_, b.today, local_sun)) {
    const auto label = service_label(entry.kind);
    b.out.services.push_back(
        TimeLabel{format_time_ampm(entry.time), en ? label.english : label.hebrew, entry.time, false, label.kind});
  }
  apply_highlight(b.out.services, b.time_of_day);
}

void ConfigProvider::step_classes(Build& b) const {
  auto& rows = b.out.classes;
  for (const auto& item : config_.classes.items) {
    // The shared validation reading (it trims), so every class that validates is shown.
    const auto t = config::parse_time_of_day(item.time);
    // A time that cannot be parsed drops only that class, and the loop goes on with the next.
    if (!t) continue;
    const LocalTimeOfDay at = t->since_midnight();
    rows.push_back(TimeLabel{format_time_ampm(at), item.label_he, at, false, RowKind::shiur});
  }
  // The configuration may list classes in any order. A stable sort keeps the configured order for
  // equal times: 20:00 A, 07:00 B, 20:00 C becomes B, A, C.
  std::stable_sort(rows.begin(), rows.end(), [](const TimeLabel& a, const TimeLabel& c) { return a.at < c.at; });
  apply_highlight(rows, b.time_of_day);
}

// --- 11-18: Hebrew calendar lines and per-day files -----------------------------------------

void ConfigProvider::maybe_reload_day_overrides(Build& b) {
  // b.today is the board's local date, so the choice of day follows local midnight, not UTC
  // midnight.
  day_overrides_.maybe_reload(b.now_utc, b.today, config_.overrides.enabled, config_.overrides.dir, config_dir_);
}

void ConfigProvider::maybe_reload_hayom_yom_dataset(Build& b) {
  hayom_yom_dataset_.maybe_reload(b.now_utc, b.today, config_.datasets.hayom_yom_enabled,
                                  config_.datasets.hayom_yom_dir, config_dir_);
}

void ConfigProvider::maybe_reload_day_raw(Build& b) {
  day_raw_.maybe_reload(b.today, config_.datasets.day_raw_enabled, config_.datasets.day_raw_dir, config_dir_);
}

// Points into the cache, so the text steps ask for it again in each call, after that call's
// reload.
const DayOverrides* ConfigProvider::day_overrides() const { return day_overrides_.current(); }
const HayomYomDataset* ConfigProvider::hayom_yom_dataset() const { return hayom_yom_dataset_.current(); }

// --- 19-24: texts by precedence ----------------------------------------------------------------
// Override key first (present even when empty), then the dataset where there is one, then the
// configured content.

void ConfigProvider::step_status_line(Build& b) const {
  const DayOverrides* ov = day_overrides();
  // The override replaces only this middle text; the tefillah notes and the molad are passed on
  // either way.
  const auto& configured = first_present(ov ? &ov->bottom_status_he : nullptr, config_.content.bottom_status_he);
  b.out.status_line = compute_status_line(b.tefillah_notes, configured, b.molad_text);
}

void ConfigProvider::step_hayom_yom(Build& b) const {
  // Both sources may be null here; the choice between override, dataset and configured text is
  // made inside the call, for both languages together.
  auto texts = compute_hayom_yom_texts(day_overrides(), hayom_yom_dataset(), config_.content.hayom_yom_he,
                                       config_.content.hayom_yom_en, b.non_leap_adar);
  b.out.hayom_yom_he_title = "היום יום";
  b.out.hayom_yom_en_title = "HAYOM YOM";
  b.out.hayom_yom_he = std::move(texts.he);
  b.out.hayom_yom_en = std::move(texts.en);
}

void ConfigProvider::step_study_and_history(Build& b) {
  const DayOverrides* ov = day_overrides();
  b.out.shiurei_limud = first_present(ov ? &ov->shiurei_limud_he : nullptr, config_.content.shiurei_limud_he);
  const auto& history = first_present(ov ? &ov->jewish_history_he : nullptr, config_.content.jewish_history_he);
  // Passing history_warning_ lets the call update the log guard, which is why this step is not
  // const.
  b.out.jewish_history = compute_plain_jewish_history(history, &history_warning_);
}

void ConfigProvider::step_remaining_texts(Build& b) const {
  const DayOverrides* ov = day_overrides();
  const auto& content = config_.content;
  b.out.daily_thought = first_present(ov ? &ov->daily_thought_he : nullptr, content.daily_thought_he);
  b.out.laws_and_customs = first_present(ov ? &ov->laws_and_customs_he : nullptr, content.laws_and_customs_he);
  b.out.mispalelim = first_present(ov ? &ov->mispalelim_he : nullptr, content.mispalelim_he);
  // The raw day page comes from its own cache and has no override key or configured fallback,
  // unlike the texts above.
  b.out.jewish_history_html = day_raw_.html();
  b.out.show_jewish_history_panel = content.show_jewish_history_panel;
  b.out.show_daily_thought_panel = content.show_daily_thought_panel;
  b.out.show_laws_and_customs_panel = content.show_laws_and_customs_panel;
}

void ConfigProvider::step_ticker(Build& b) const {
  const DayOverrides* ov = day_overrides();
  // b.ticker already holds the weather step's result, so an override outranks the weather too, and
  // an empty override key blanks the text. The sun error is passed separately, so replacing the
  // text does not discard it.
  const auto& text = first_present(ov ? &ov->ticker_text : nullptr, b.ticker);
  std::optional<std::string> sun_error;
  if (!b.sun.ok()) sun_error = b.sun.error();
  b.out.ticker = compute_ticker(text, sun_error, b.today);
}

}  // namespace kavlon::data
