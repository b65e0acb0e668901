#pragma once
// The record of one second of board content, the timed row it is made of, and the provider
// interface through which the frame loop obtains it.
//
// Nothing here touches the screen: the board paints a DisplayData it is handed and never
// computes content itself. All texts are UTF-8 in logical order; an empty text means "nothing
// to show" everywhere.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavlon {
class JobOwner;
}

namespace kavlon::data {

// The effective instant handed to DataProvider::get: UTC, to the nanosecond, no zone attached.
using UtcInstant = std::chrono::sys_time<std::chrono::nanoseconds>;

// A local time of day: the span since local midnight, in [0, 24h). Nanoseconds are kept so
// that the highlight rule can compare against "now" exactly.
using LocalTimeOfDay = std::chrono::nanoseconds;

// What a timed row stands for, independent of the board's language. Readers that need one
// particular row (the Sof Zman Krias Shema alert and the testing controls) look it up by kind,
// never by its label text, which differs between Hebrew and English boards.
enum class RowKind : std::uint8_t {
  other,  // a row without a fixed identity (sample rows built from bare times, for instance)
  alos_hashachar,
  tefillin,
  sunrise,
  sof_zman_shema,
  chatzos,
  mincha_gedola,
  mincha_ketana,
  plag_hamincha,
  sunset,
  tzeis,
  shacharis,
  mincha,
  maariv,
  shiur,
};

// One row of a timed list (zmanim, tefillos, shiurim).
struct TimeLabel {
  std::string time;       // 12-hour text: short "6:05" (zmanim) or suffixed "6:05 am"
  std::string label;      // the zman, tefillah or shiur name, in the board's language
  LocalTimeOfDay at{};    // local time of day the row stands for; sort and highlight key
  bool highlight = false; // true on the one row that is next (apply_highlight)
  RowKind kind = RowKind::other;

  bool operator==(const TimeLabel&) const = default;
};

// Everything the board shows for one second of effective time. Built whole by a provider,
// returned by value and never changed afterwards.
struct DisplayData {
  // Seconds left until the latest time for the morning Shema; present only while the alert is
  // enabled and the value lies in [0, lead seconds].
  std::optional<std::chrono::seconds> sof_zman_shema_countdown;
  std::string clock;       // "{h}:{mm}:{ss} {am|pm}"
  std::string weekday_en;  // "Monday" .. "Sunday"
  std::string weekday_he;  // "ראשון" .. "שבת"
  std::string mevarchim_line;
  std::string shabbat_ends_line;     // Saturdays only, else empty
  std::string candle_lighting_line;  // Fridays only, else empty
  std::string pirkei_avot_line;
  std::string rosh_chodesh_line;
  std::string parsha;
  std::string hebrew_date;
  // The effective local date in the provider's zone, as a date and as shown ("March 1, 2026").
  // Readers that need the day use the date; a record no provider built has none (not ok()).
  std::chrono::year_month_day effective_date{};
  std::string gregorian_date;
  std::string holiday;
  std::vector<TimeLabel> zmanim;    // empty, or exactly ten rows in fixed order
  std::vector<TimeLabel> services;  // sorted by time
  std::vector<TimeLabel> classes;   // sorted by time
  std::string hayom_yom_he_title;
  std::string hayom_yom_he;
  std::string hayom_yom_en_title;
  std::string hayom_yom_en;
  std::string status_line;
  std::string tehillim;
  std::string shiurei_limud;
  std::string jewish_history;
  std::string jewish_history_html;  // simple HTML; preferred over jewish_history when set
  std::string daily_thought;
  std::string laws_and_customs;
  std::vector<std::string> mispalelim;  // [0] left column, [1] right column
  std::string ticker;
  bool show_jewish_history_panel = false;
  bool show_daily_thought_panel = false;
  bool show_laws_and_customs_panel = false;

  bool operator==(const DisplayData&) const = default;
};

// The one-operation interface the frame loop holds its provider through. Exactly one provider
// lives at a time; it is replaced whole when the runtime is rebuilt. Frame-loop thread only.
class DataProvider {
 public:
  virtual ~DataProvider() = default;

  // Builds the record for the effective instant `now_utc` (the provider converts it to local
  // time itself and never reads the clock). `ticker` is an owned copy of the configured ticker
  // text, which the provider may replace and prefix with notices. Never fails: trouble inside
  // becomes an empty field, a fallback text, a ticker notice or a log line. Non-const because a
  // provider keeps caches between calls.
  virtual DisplayData get(UtcInstant now_utc, std::string ticker) = 0;

  // Called on a provider that a runtime rebuild replaces by `successor` (null: none), just
  // before it is dropped on the frame loop. It passes on to the successor what stays valid for
  // the successor's configuration, and hands its jobs still running to `heir` after asking them
  // to stop, so that dropping it never waits. Never waits. Nothing to do by default.
  virtual void retire(DataProvider* /*successor*/, JobOwner& /*heir*/) {}
};

// --- 12-hour time texts ------------------------------------------------------------------
// All take a local time of day; nanoseconds are ignored and seconds never carry into the
// minute (06:42:59 is "6:42"). Midnight is 12 am, noon 12 pm.

// "6:05", "12:00"
std::string format_time_short(LocalTimeOfDay time_of_day);
// "6:05 am", "12:30 pm"
std::string format_time_ampm(LocalTimeOfDay time_of_day);
// "6:05:09 am"
std::string format_clock(LocalTimeOfDay time_of_day);

// --- Row constructors for built-in rows ---------------------------------------------------
// `hhmm` must be a valid "%H:%M" text; these serve compiled-in sample rows only, so a text that
// does not parse is a programming error and aborts with "static sample times must parse".
TimeLabel tl(std::string_view hhmm, std::string_view label);       // short time text
TimeLabel tl_ampm(std::string_view hhmm, std::string_view label);  // suffixed time text

// --- Highlight rule -----------------------------------------------------------------------
// Clears every flag, then marks the first row (in list order) whose `at` is at or after
// `now_local` (a local time of day, compared to the nanosecond). Nothing is marked when the
// list is empty or every row lies earlier in the day.
void apply_highlight(std::vector<TimeLabel>& rows, LocalTimeOfDay now_local);

// The first row of the given kind, or nullptr. Use this (not label text) to find the Sof Zman
// Krias Shema row: find_row(data.zmanim, RowKind::sof_zman_shema).
const TimeLabel* find_row(const std::vector<TimeLabel>& rows, RowKind kind);

}  // namespace kavlon::data
