/*
 * Finds time zones, converts between UTC and wall-clock time in them, and formats and parses dates
 * and times. Names and TZ values go through the Registry, the shared state here, which hands out
 * refs to entries that stay for the life of the process. to_local and map_local tell three cases
 * apart: a null ref for UTC, a PosixRule, and a zone from Abseil's database; the other conversions
 * build on these two. Formatting works on the LocalTime from to_local. Parsing runs a Parser over
 * text and pattern to fill Fields, which date_from and time_from then check and combine.
 */
#include "tz/tz.h"

#include <absl/time/time.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <variant>

#include "base/ascii.h"
#include "base/white_space.h"
#include "tz/posix_rule.h"

namespace kavlon::tz {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::local_days;
using std::chrono::local_seconds;
using std::chrono::minutes;
using std::chrono::seconds;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

// One per name, made on first use and never freed, so refs stay valid and compare by address.
struct ZoneData {
  // For a zone made from a TZ rule this is the rule's whole text.
  std::string name;
  std::variant<absl::TimeZone, PosixRule> rules;
};

// The registry and the conversion functions get at the pointer inside a ZoneRef through here. A
// null pointer means UTC, so check for it before use.
struct ZoneAccess {
  static const ZoneData* get(ZoneRef zone) { return zone.zone_; }
  static ZoneRef make(const ZoneData* zone) { return ZoneRef(zone); }
};

std::string_view ZoneRef::name() const {
  if (zone_ == nullptr) return "UTC";
  return zone_->name;
}

namespace {

// January is index 0, so a month number is the index plus one. Formatting and parsing both take
// the first three letters as the short name, which works because these differ for all twelve.
constexpr std::array<std::string_view, 12> kMonths = {"January", "February", "March",     "April",
                                                      "May",     "June",     "July",      "August",
                                                      "September", "October", "November", "December"};
// Sunday is index 0, matching weekday::c_encoding(); reordering the table would break both
// formatting and Fields::weekday.
constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

// IANA names use letters, digits and "/_-+" only ("America/Port-au-Prince", "Etc/GMT+12").
// Refusing everything else first means no dot, so no "..", ever reaches the library.
bool plausible_zone_name(std::string_view name) {
  // These names become paths below the zoneinfo folder, where a leading slash would make an
  // absolute one.
  if (name.empty() || name.size() > 128 || name.front() == '/' || name.back() == '/') return false;
  if (name.find("//") != std::string_view::npos) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '/' || c == '_' || c == '-' || c == '+';
    if (!ok) return false;
  }
  // Debian's zoneinfo folder also holds "localtime", a link back to /etc/localtime, and copies
  // of the database under "posix/" and "right/" (the latter counting leap seconds) beside
  // "posixrules"; the library takes "UTC0" as UTC without the database. None is a zone name.
  if (name.starts_with("posix/") || name.starts_with("right/")) return false;
  return name != "localtime" && name != "posixrules" && name != "UTC0";
}

LocalTime utc_local(sys_seconds utc) { return {local_seconds{utc.time_since_epoch()}, seconds{0}, "UTC"}; }

// The zones made so far, by name; database zones and TZ rules apart.
class Registry {
 public:
  // The language runs the initializer of a function-local static once, even when several threads
  // arrive together.
  static Registry& instance() {
    static Registry* registry = new Registry();  // never destroyed: refs outlive static teardown
    return *registry;
  }

  // The zone is loaded between two separate locks, so a slow load does not hold up other lookups.
  // Two threads may load the same name at once; add keeps one result. A name that fails is not
  // remembered and is tried again on the next call.
  std::optional<ZoneRef> database_zone(std::string_view name) {
    if (const ZoneData* known = find(database_, name)) return ZoneAccess::make(known);
    absl::TimeZone zone;
    if (!absl::LoadTimeZone(std::string(name), &zone)) return std::nullopt;
    return ZoneAccess::make(add(database_, name, zone));
  }

  // The text itself is the key, so "EST5" and "<EST>5" make two zones that compare unequal
  // although their rules say the same.
  std::optional<ZoneRef> rule_zone(std::string_view text) {
    if (const ZoneData* known = find(rules_, text)) return ZoneAccess::make(known);
    auto rule = parse_posix_rule(text);
    if (!rule) return std::nullopt;
    return ZoneAccess::make(add(rules_, text, std::move(*rule)));
  }

 private:
  using Zones = std::map<std::string, std::unique_ptr<const ZoneData>, std::less<>>;

  // The pointer may be used after the lock is released, because entries are never erased or
  // replaced and the map's own growth does not move them. The transparent std::less<> lets a
  // string_view be looked up without building a string.
  const ZoneData* find(const Zones& zones, std::string_view name) {
    std::lock_guard lock(mutex_);
    const auto it = zones.find(name);
    return it == zones.end() ? nullptr : it->second.get();
  }

  template <typename Rules>
  const ZoneData* add(Zones& zones, std::string_view name, Rules rules) {
    std::lock_guard lock(mutex_);
    auto& slot = zones[std::string(name)];
    // Another thread may have filled the slot since find looked. Its entry must stay, as refs to
    // it may already be in use; the new rules are then dropped.
    if (!slot) slot = std::make_unique<const ZoneData>(ZoneData{std::string(name), std::move(rules)});
    return slot.get();
  }

  // Guards both maps. find and add lock it themselves and it is not recursive, so neither may be
  // called with it held.
  std::mutex mutex_;
  Zones database_;
  Zones rules_;
};

// Takes what follows the last "zoneinfo/" (9 characters) as the name.
// "/usr/share/zoneinfo/posix/Europe/Berlin" gives "Europe/Berlin"; the prefix has to go because
// find_zone refuses names that carry it.
std::optional<ZoneRef> zone_from_path_text(std::string_view text) {
  const auto at = text.rfind("zoneinfo/");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view name = text.substr(at + 9);
  for (std::string_view copy : {"posix/", "right/"}) {
    if (name.starts_with(copy)) name.remove_prefix(copy.size());
  }
  return find_zone(name);
}

// The zone a link (or a chain of links) leads to inside a zoneinfo folder.
std::optional<ZoneRef> zone_from_link(const std::filesystem::path& link) {
  std::error_code ec;
  // Fails for a missing path and for a regular file, so a plain copy of a zone file yields no name
  // here.
  const auto target = std::filesystem::read_symlink(link, ec);
  if (ec) return std::nullopt;
  // The first hop is tried before the full chain, because a zone file can itself be a link to
  // another zone's file. Resolving at once would report that other name instead of the one chosen.
  if (auto zone = zone_from_path_text(target.string())) return zone;
  const auto resolved = std::filesystem::canonical(link, ec);
  if (ec) return std::nullopt;
  return zone_from_path_text(resolved.string());
}

// Abseil and std::chrono both count from 1970 without leap seconds, so the plain count carries
// over.
absl::Time absl_time(sys_seconds t) { return absl::FromUnixSeconds(t.time_since_epoch().count()); }
sys_seconds sys_time(absl::Time t) { return sys_seconds{seconds{absl::ToUnixSeconds(t)}}; }

}  // namespace

std::optional<ZoneRef> find_zone(std::string_view name) {
  if (!plausible_zone_name(name)) return std::nullopt;
  return Registry::instance().database_zone(name);
}

// Not a pure check: a name that is found is also loaded and kept in the registry.
bool is_known_zone(std::string_view name) { return find_zone(name).has_value(); }

// A TZ value that is present decides alone: if it is empty or makes no sense the result is UTC,
// and the two files are not consulted. They count only when the variable is unset.
ZoneRef resolve_local_zone(std::optional<std::string_view> tz_variable,
                           const std::filesystem::path& localtime_link,
                           const std::filesystem::path& timezone_file) {
  if (tz_variable) {
    std::string_view value = *tz_variable;
    if (value.starts_with(':')) value.remove_prefix(1);
    // An absolute path is first judged by its text and then as a link; it is not tried as a rule.
    if (value.starts_with('/')) {
      if (auto zone = zone_from_path_text(value)) return *zone;
      return zone_from_link(std::filesystem::path(value)).value_or(ZoneRef::utc());
    }
    // A zone file first, as the C library tries: "EST5EDT" names one.
    if (auto zone = find_zone(value)) return *zone;
    // Also where "UTC0" ends up: find_zone refuses it, and the rule parser reads it as "UTC" with
    // offset 0.
    return Registry::instance().rule_zone(value).value_or(ZoneRef::utc());
  }
  if (auto zone = zone_from_link(localtime_link)) return *zone;
  // /etc/localtime missing, a plain copy, or pointing nowhere known: Debian also names the zone
  // in /etc/timezone.
  std::ifstream file(timezone_file);
  std::string line;
  if (file && std::getline(file, line)) {
    // Only the first line is looked at, and white space around the name would make find_zone
    // refuse it.
    if (auto zone = find_zone(trim_ascii_white_space(line))) return *zone;
  }
  return ZoneRef::utc();
}

// Reads the environment and the files again on each call, so a changed setting shows up in the
// next result but not in refs already handed out.
ZoneRef local_zone() {
  const char* tz = std::getenv("TZ");
  return resolve_local_zone(tz ? std::optional<std::string_view>(tz) : std::nullopt, "/etc/localtime",
                            "/etc/timezone");
}

// The configured value must be a zone name, as it is not tried as a TZ rule. An unknown one falls
// back to the local zone just like a missing one.
ZoneRef configured_or_local_zone(const std::optional<std::string>& configured_name) {
  if (configured_name) {
    if (auto zone = find_zone(*configured_name)) return *zone;
  }
  return local_zone();
}

LocalTime to_local(ZoneRef zone, sys_seconds utc) {
  const ZoneData* z = ZoneAccess::get(zone);
  if (z == nullptr) return utc_local(utc);
  if (const auto* rule = std::get_if<PosixRule>(&z->rules)) {
    // The state's abbreviation is a view into the rule, so the result takes its own copy.
    const PosixState state = compute_posix_state(*rule, utc);
    return {local_seconds{(utc + state.offset).time_since_epoch()}, state.offset, std::string(state.abbreviation)};
  }
  const auto info = std::get<absl::TimeZone>(z->rules).At(absl_time(utc));
  const seconds offset{info.offset};
  return {local_seconds{(utc + offset).time_since_epoch()}, offset, info.zone_abbr ? info.zone_abbr : ""};
}

LocalMapping map_local(ZoneRef zone, local_seconds local) {
  const sys_seconds as_utc{local.time_since_epoch()};
  const ZoneData* z = ZoneAccess::get(zone);
  if (z == nullptr) return {LocalKind::Unique, as_utc, as_utc};
  if (const auto* rule = std::get_if<PosixRule>(&z->rules)) return compute_posix_mapping(*rule, local);
  // Abseil wants civil fields, and adding the seconds since 1970 to a civil 1970-01-01 gives them
  // without any zone coming into play.
  const absl::CivilSecond civil = absl::CivilSecond(1970, 1, 1, 0, 0, 0) + local.time_since_epoch().count();
  const auto info = std::get<absl::TimeZone>(z->rules).At(civil);
  switch (info.kind) {
    case absl::TimeZone::TimeInfo::UNIQUE:
      // For a unique time pre, trans and post are the same instant.
      return {LocalKind::Unique, sys_time(info.pre), sys_time(info.pre)};
    case absl::TimeZone::TimeInfo::REPEATED:
      // pre applies the offset from before the change, which for a repeated time is the earlier
      // instant. 01:30 on a night going from -4 to -5 hours gives 05:30 UTC, then 06:30 UTC.
      return {LocalKind::Ambiguous, sys_time(info.pre), sys_time(info.post)};
    case absl::TimeZone::TimeInfo::SKIPPED:
      // A skipped time has no instant of its own, so both fields hold the moment of the jump, as
      // compute_posix_mapping does.
      return {LocalKind::Nonexistent, sys_time(info.trans), sys_time(info.trans)};
  }
  return {LocalKind::Unique, as_utc, as_utc};
}

// A repeated time takes its first occurrence. A skipped one is moved an hour on: in a gap from
// 02:00 to 03:00, 02:30 becomes 03:30. If the gap is so long that the later time is skipped too,
// the result is nullopt.
std::optional<sys_seconds> to_utc(ZoneRef zone, local_seconds local) {
  const LocalMapping mapping = map_local(zone, local);
  if (mapping.kind != LocalKind::Nonexistent) return mapping.earliest;
  const LocalMapping later = map_local(zone, local + hours{1});
  if (later.kind != LocalKind::Nonexistent) return later.earliest;
  return std::nullopt;
}

seconds offset_at_local_noon(ZoneRef zone, std::chrono::year_month_day date) {
  const local_seconds noon = local_days{date} + hours{12};
  const LocalMapping mapping = map_local(zone, noon);
  // For a skipped noon, earliest is the jump itself, and subtracting it from noon would not give
  // an offset. Asking for the offset at the jump gives the one that holds after it.
  if (mapping.kind == LocalKind::Nonexistent) return to_local(zone, mapping.earliest).utc_offset;
  // Local minus UTC is the offset: 12:00 against 17:00 gives -5 hours. If noon occurs twice, this
  // is the offset of its first occurrence.
  return noon.time_since_epoch() - mapping.earliest.time_since_epoch();
}

// ---- formatting ----

namespace {

// The width counts digits and not the sign, so -5 at width 4 with '0' becomes "-0005". It is a
// minimum, and longer numbers are written whole. A pad of '\0' turns padding off.
void append_number(std::string& out, long long value, int width, char pad) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  if (pad != '\0') {
    for (int i = static_cast<int>(digits.size()); i < width; ++i) out += pad;
  }
  out += digits;
}

void append_offset(std::string& out, seconds offset, bool colon) {
  const long long total = offset.count();
  // Dividing the magnitude keeps the minutes from coming out negative: -12600 gives 3 and 30,
  // written "-0330" or "-03:30".
  const long long magnitude = total < 0 ? -total : total;
  out += total < 0 ? '-' : '+';
  append_number(out, magnitude / 3600, 2, '0');
  if (colon) out += ':';
  append_number(out, magnitude / 60 % 60, 2, '0');
}

}  // namespace

std::string format_time(const LocalTime& time, std::string_view pattern) {
  // Rounding down keeps the time of day between 0 and 24 hours before 1970 as well: -1 second is
  // 23:59:59 on 31 December 1969.
  const local_days day = std::chrono::floor<days>(time.local);
  const std::chrono::year_month_day ymd{day};
  const std::chrono::hh_mm_ss<seconds> tod{time.local - day};
  const std::chrono::weekday wd{day};
  const int year = static_cast<int>(ymd.year());
  const int month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  const int mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  const int hour = static_cast<int>(tod.hours().count());
  // Midnight and noon both show as 12, and 13 shows as 1.
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  const int yday =
      static_cast<int>((day - local_days{ymd.year() / std::chrono::January / 1}).count()) + 1;

  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A "%" that ends the pattern is written as it is.
    if (c != '%' || i + 1 >= pattern.size()) {
      out += c;
      continue;
    }
    // Remembers the "%" so that a sequence not understood can be copied out whole, with its flag
    // and colon.
    const std::size_t start = i;
    char flag = '\0';
    // Needed beside flag, because '\0' there already means "no padding" after "-" and cannot also
    // mean that no flag was given.
    bool has_flag = false;
    if (pattern[i + 1] == '-' || pattern[i + 1] == '_' || pattern[i + 1] == '0') {
      has_flag = true;
      flag = pattern[i + 1] == '-' ? '\0' : pattern[i + 1] == '_' ? ' ' : '0';
      ++i;
    }
    bool colon = false;
    if (i + 1 < pattern.size() && pattern[i + 1] == ':') {
      colon = true;
      ++i;
    }
    // The pattern ended after a flag or colon, before any conversion letter.
    if (i + 1 >= pattern.size()) {
      out += pattern.substr(start);
      break;
    }
    const char conversion = pattern[++i];
    const auto num = [&](long long value, int width, char default_pad = '0') {
      append_number(out, value, width, has_flag ? flag : default_pad);
    };
    if (colon && conversion != 'z') {
      out += pattern.substr(start, i - start + 1);
      continue;
    }
    switch (conversion) {
      case 'Y': num(year, 4); break;
      // The remainder of a negative year is negative; adding 100 brings it back into range, so -5
      // gives 95.
      case 'y': num(((year % 100) + 100) % 100, 2); break;
      case 'm': num(month, 2); break;
      case 'd': num(mday, 2); break;
      case 'e': num(mday, 2, ' '); break;
      case 'j': num(yday, 3); break;
      case 'H': num(hour, 2); break;
      case 'I': num(hour12, 2); break;
      case 'M': num(tod.minutes().count(), 2); break;
      case 'S': num(tod.seconds().count(), 2); break;
      case 'p': out += hour < 12 ? "AM" : "PM"; break;
      case 'a': out += kWeekdays[wd.c_encoding()].substr(0, 3); break;
      case 'A': out += kWeekdays[wd.c_encoding()]; break;
      case 'b':
      case 'h': out += kMonths[month - 1].substr(0, 3); break;
      case 'B': out += kMonths[month - 1]; break;
      case 'u': num(wd.iso_encoding(), 1); break;
      case 'w': num(wd.c_encoding(), 1); break;
      case 'Z': out += time.abbreviation; break;
      case 'z': append_offset(out, time.utc_offset, colon); break;
      case 'F':
        // A flag affects just the year here. Month and day, like the parts of %T and %R, keep two
        // digits.
        num(year, 4);
        out += '-';
        append_number(out, month, 2, '0');
        out += '-';
        append_number(out, mday, 2, '0');
        break;
      case 'T':
      case 'R':
        append_number(out, hour, 2, '0');
        out += ':';
        append_number(out, tod.minutes().count(), 2, '0');
        if (conversion == 'T') {
          out += ':';
          append_number(out, tod.seconds().count(), 2, '0');
        }
        break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '%': out += '%'; break;
      default: out += pattern.substr(start, i - start + 1); break;
    }
  }
  return out;
}

std::string format_in_zone(ZoneRef zone, sys_seconds utc, std::string_view pattern) {
  return format_time(to_local(zone, utc), pattern);
}

// ---- parsing ----

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// What a pattern has supplied so far; an empty field was not asked for. Months count from 1, yday
// from 1, and weekday from 0 for Sunday. If two conversions set the same field, the later one
// stays.
struct Fields {
  std::optional<int> year, month, day, yday, hour24, hour12, minute, second, weekday;
  std::optional<bool> pm;
  std::optional<seconds> offset;
};

// Walks the text once, without backing up. After a failure both the position and the Fields may be
// half advanced, so the caller has to discard them.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool run(std::string_view pattern, Fields& f) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      const char c = pattern[i];
      // White space in the pattern stands for any amount in the text, including none.
      if (is_ascii_white_space(c)) {
        skip_space();
        continue;
      }
      if (c != '%') {
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        continue;
      }
      if (++i >= pattern.size()) return false;
      // Padding flags are skipped, since reading a number accepts leading spaces and zeros anyway.
      if (pattern[i] == '-' || pattern[i] == '_' || pattern[i] == '0') {
        if (++i >= pattern.size()) return false;
      }
      if (!field(pattern[i], f)) return false;
    }
    // Text left over is no failure here, because %F, %T and %R run a nested pattern that ends in
    // the middle of the text. parse_fields checks at_end() once the outer pattern is done.
    return true;
  }

  bool at_end() const { return pos_ == text_.size(); }

 private:
  void skip_space() {
    while (pos_ < text_.size() && is_ascii_white_space(text_[pos_])) ++pos_;
  }

  // The digit limit lets fields stand side by side: "%H%M" reads "0930" as 9 and 30. No sign is
  // accepted, and four digits at most cannot overflow.
  std::optional<int> number(int max_digits, int min, int max) {
    skip_space();
    int value = 0;
    int count = 0;
    while (count < max_digits && pos_ < text_.size() && is_digit(text_[pos_])) {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
      ++count;
    }
    if (count == 0 || value < min || value > max) return std::nullopt;
    return value;
  }

  // Index of the name matched in full or by its first three letters, any case.
  template <std::size_t N>
  std::optional<int> name(const std::array<std::string_view, N>& names) {
    skip_space();
    const auto matches = [&](std::string_view word) {
      if (text_.size() - pos_ < word.size()) return false;
      for (std::size_t k = 0; k < word.size(); ++k) {
        if (ascii_lower(text_[pos_ + k]) != ascii_lower(word[k])) return false;
      }
      return true;
    };
    // Full names go first: a match on "Mar" in "March" would leave "ch" behind to spoil the rest.
    // "Sept" still matches just "Sep" and leaves its "t".
    for (std::size_t n = 0; n < N; ++n) {
      if (matches(names[n])) {
        pos_ += names[n].size();
        return static_cast<int>(n);
      }
    }
    for (std::size_t n = 0; n < N; ++n) {
      if (matches(names[n].substr(0, 3))) {
        pos_ += 3;
        return static_cast<int>(n);
      }
    }
    return std::nullopt;
  }

  template <typename T>
  static bool store(std::optional<T>& slot, std::optional<T> value) {
    if (!value) return false;
    slot = value;
    return true;
  }

  bool field(char conversion, Fields& f) {
    switch (conversion) {
      case 'Y': return store(f.year, number(4, 0, 9999));
      case 'y': {
        auto v = number(2, 0, 99);
        if (!v) return false;
        // Two-digit years split at 69: 68 is 2068 and 69 is 1969.
        f.year = *v < 69 ? 2000 + *v : 1900 + *v;
        return true;
      }
      case 'm': return store(f.month, number(2, 1, 12));
      case 'd':
      case 'e': return store(f.day, number(2, 1, 31));
      case 'j': return store(f.yday, number(3, 1, 366));
      case 'H': return store(f.hour24, number(2, 0, 23));
      case 'I': return store(f.hour12, number(2, 1, 12));
      case 'M': return store(f.minute, number(2, 0, 59));
      case 'S': return store(f.second, number(2, 0, 59));
      case 'p': {
        skip_space();
        if (text_.size() - pos_ < 2 || ascii_lower(text_[pos_ + 1]) != 'm') return false;
        const char ap = ascii_lower(text_[pos_]);
        if (ap != 'a' && ap != 'p') return false;
        f.pm = ap == 'p';
        pos_ += 2;
        return true;
      }
      case 'a':
      case 'A': return store(f.weekday, name(kWeekdays));
      case 'b':
      case 'h':
      case 'B': {
        auto m = name(kMonths);
        if (!m) return false;
        f.month = *m + 1;
        return true;
      }
      case 'u': {
        auto v = number(1, 1, 7);
        if (!v) return false;
        // ISO numbers Sunday 7 and the field wants 0; 1 to 6 stay as they are.
        f.weekday = *v % 7;
        return true;
      }
      case 'w': return store(f.weekday, number(1, 0, 6));
      case 'z': return offset(f);
      // The nested run shares the position and the Fields, so its parts land where %Y, %m and %d
      // would put them.
      case 'F': return run("%Y-%m-%d", f);
      case 'T': return run("%H:%M:%S", f);
      case 'R': return run("%H:%M", f);
      case 'n':
      case 't': skip_space(); return true;
      case '%':
        if (pos_ >= text_.size() || text_[pos_] != '%') return false;
        ++pos_;
        return true;
      // Conversions that format_time can write but that are not listed here, such as %Z, make the
      // parse fail.
      default: return false;
    }
  }

  // Takes "Z", "+hh", "+hhmm" or "+hh:mm", with either sign. A digit straight after the hours must
  // begin two digits of minutes, so "+053" fails.
  bool offset(Fields& f) {
    skip_space();
    if (pos_ >= text_.size()) return false;
    if (text_[pos_] == 'Z' || text_[pos_] == 'z') {
      ++pos_;
      f.offset = seconds{0};
      return true;
    }
    if (text_[pos_] != '+' && text_[pos_] != '-') return false;
    const int sign = text_[pos_] == '-' ? -1 : 1;
    ++pos_;
    const auto two = [&]() -> std::optional<int> {
      if (text_.size() - pos_ < 2 || !is_digit(text_[pos_]) || !is_digit(text_[pos_ + 1])) return std::nullopt;
      const int v = (text_[pos_] - '0') * 10 + (text_[pos_ + 1] - '0');
      pos_ += 2;
      return v;
    };
    const auto hh = two();
    if (!hh || *hh > 23) return false;
    int mm = 0;
    if (pos_ < text_.size() && text_[pos_] == ':') {
      ++pos_;
      const auto m = two();
      if (!m) return false;
      mm = *m;
    } else if (pos_ < text_.size() && is_digit(text_[pos_])) {
      const auto m = two();
      if (!m) return false;
      mm = *m;
    }
    if (mm > 59) return false;
    // The sign covers hours and minutes together: "-03:30" is -12600 seconds.
    f.offset = seconds{sign * (*hh * 3600 + mm * 60)};
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

std::optional<Fields> parse_fields(std::string_view text, std::string_view pattern) {
  Fields f;
  Parser parser(text);
  if (!parser.run(pattern, f) || !parser.at_end()) return std::nullopt;
  return f;
}

// Needs an hour and a minute; missing seconds count as 0. A 24-hour value wins over a 12-hour one.
std::optional<seconds> time_from(const Fields& f) {
  if (!f.minute) return std::nullopt;
  int hour = 0;
  if (f.hour24) {
    hour = *f.hour24;
  } else if (f.hour12) {
    // The remainder turns 12 into 0 before the afternoon's 12 is added: 12 AM is 0, 12 PM is 12
    // and 3 PM is 15. Without AM or PM the hour is taken as written.
    hour = f.pm ? *f.hour12 % 12 + (*f.pm ? 12 : 0) : *f.hour12;
  } else {
    return std::nullopt;
  }
  return hours{hour} + minutes{*f.minute} + seconds{f.second.value_or(0)};
}

std::optional<std::chrono::year_month_day> date_from(const Fields& f) {
  if (!f.year) return std::nullopt;
  const std::chrono::year year{*f.year};
  std::chrono::year_month_day ymd;
  if (f.month && f.day) {
    ymd = year / std::chrono::month{static_cast<unsigned>(*f.month)} /
          std::chrono::day{static_cast<unsigned>(*f.day)};
    // The parser limits the day to 31 whatever the month, so 30 February is caught here.
    if (!ymd.ok()) return std::nullopt;
  } else if (f.yday && !f.month && !f.day) {
    // Day 366 of a common year would otherwise roll over into 1 January of the next.
    if (*f.yday == 366 && !year.is_leap()) return std::nullopt;
    ymd = std::chrono::year_month_day{sys_days{year / std::chrono::January / 1} + days{*f.yday - 1}};
  } else {
    return std::nullopt;
  }
  // A weekday cannot pick a date but must agree with it: 2026-12-14 passes with "Mon" and is
  // refused with "Tue".
  if (f.weekday && std::chrono::weekday{sys_days{ymd}}.c_encoding() != static_cast<unsigned>(*f.weekday)) {
    return std::nullopt;
  }
  return ymd;
}

// Returns -1 for a non-digit or when fewer than two characters remain, so callers may pass a
// position past the end.
int two_digits(std::string_view s, std::size_t at) {
  if (at + 2 > s.size() || !is_digit(s[at]) || !is_digit(s[at + 1])) return -1;
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

}  // namespace

std::optional<seconds> parse_time_of_day(std::string_view text, std::string_view pattern) {
  const auto fields = parse_fields(text, pattern);
  if (!fields) return std::nullopt;
  return time_from(*fields);
}

std::optional<std::chrono::year_month_day> parse_date(std::string_view text, std::string_view pattern) {
  const auto fields = parse_fields(text, pattern);
  if (!fields) return std::nullopt;
  return date_from(*fields);
}

std::optional<local_seconds> parse_local_date_time(std::string_view text, std::string_view pattern) {
  const auto fields = parse_fields(text, pattern);
  if (!fields) return std::nullopt;
  const auto date = date_from(*fields);
  if (!date) return std::nullopt;
  seconds time{0};
  // A pattern without hour or minute means midnight. Once one of them is present the time must be
  // complete, so an hour alone is refused.
  if (fields->hour24 || fields->hour12 || fields->minute) {
    const auto t = time_from(*fields);
    if (!t) return std::nullopt;
    time = *t;
  }
  return local_days{*date} + time;
}

std::optional<sys_seconds> parse_rfc3339(std::string_view s) {
  // 2026-12-14T15:05:00[.frac](Z|+hh:mm)
  if (s.size() < 20) return std::nullopt;
  // The fields sit at fixed positions up to index 18. The length check before this leaves at least
  // one more character, so s[19] below exists.
  const int y_hi = two_digits(s, 0), y_lo = two_digits(s, 2);
  const int month = two_digits(s, 5), day = two_digits(s, 8);
  const int hour = two_digits(s, 11), minute = two_digits(s, 14), second = two_digits(s, 17);
  if (y_hi < 0 || y_lo < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
  if (s[4] != '-' || s[7] != '-' || s[13] != ':' || s[16] != ':') return std::nullopt;
  if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return std::nullopt;
  std::size_t pos = 19;
  if (s[pos] == '.') {
    ++pos;
    const std::size_t digits_start = pos;
    while (pos < s.size() && is_digit(s[pos])) ++pos;
    // A dot needs at least one digit after it. The fraction is dropped, not rounded.
    if (pos == digits_start) return std::nullopt;
  }
  if (pos >= s.size()) return std::nullopt;
  seconds offset{0};
  if (s[pos] == 'Z' || s[pos] == 'z') {
    ++pos;
  } else if (s[pos] == '+' || s[pos] == '-') {
    const int oh = two_digits(s, pos + 1), om = two_digits(s, pos + 4);
    // The length test has to stand before s[pos + 3], which it keeps inside the text.
    if (oh < 0 || om < 0 || pos + 6 > s.size() || s[pos + 3] != ':' || oh > 23 || om > 59) return std::nullopt;
    offset = hours{oh} + minutes{om};
    if (s[pos] == '-') offset = -offset;
    pos += 6;
  } else {
    return std::nullopt;
  }
  if (pos != s.size()) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year{y_hi * 100 + y_lo},
                                        std::chrono::month{static_cast<unsigned>(month)},
                                        std::chrono::day{static_cast<unsigned>(day)}};
  // Second 60 is let through for leap seconds and counted as 59 below, since sys_seconds has no
  // place for it.
  if (!ymd.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  const int whole_second = second == 60 ? 59 : second;
  // The offset is east of UTC, so it is subtracted: 15:05 at +01:00 is 14:05 UTC.
  return sys_days{ymd} + hours{hour} + minutes{minute} + seconds{whole_second} - offset;
}

}  // namespace kavlon::tz
