#include "tz/zone_table.h"

#include <optional>

#include "base/file_bytes.h"

namespace kavlon::tz {

namespace {

// One ISO 6709 part: a sign and `degree_digits` digits of degrees, then two of minutes and
// optionally two of seconds. Consumes what it read from `text`.
std::optional<double> read_angle(std::string_view& text, std::size_t degree_digits) {
  if (text.empty() || (text[0] != '+' && text[0] != '-')) return std::nullopt;
  const double sign = text[0] == '-' ? -1 : 1;
  std::size_t digits = 1;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  digits -= 1;
  if (digits != degree_digits + 2 && digits != degree_digits + 4) return std::nullopt;
  const auto number = [&](std::size_t at, std::size_t count) {
    int n = 0;
    for (std::size_t i = 0; i < count; ++i) n = n * 10 + (text[1 + at + i] - '0');
    return n;
  };
  double value = number(0, degree_digits) + number(degree_digits, 2) / 60.0;
  if (digits == degree_digits + 4) value += number(degree_digits + 2, 2) / 3600.0;
  text.remove_prefix(1 + digits);
  return sign * value;
}

}  // namespace

std::filesystem::path system_zone_folder() { return "/usr/share/zoneinfo"; }

std::vector<ZoneTableEntry> read_zone_table(std::string_view text) {
  std::vector<ZoneTableEntry> out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    // Columns: countries, coordinates, zone name, comment (optional); one tab between each.
    std::string_view columns[4];
    std::size_t count = 0;
    while (count < 4) {
      const std::size_t tab = line.find('\t');
      columns[count++] = line.substr(0, tab);
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    if (count < 3 || columns[2].empty()) continue;
    std::string_view coordinates = columns[1];
    const auto latitude = read_angle(coordinates, 2);
    const auto longitude = latitude ? read_angle(coordinates, 3) : std::nullopt;
    if (!longitude || !coordinates.empty()) continue;
    out.push_back({std::string(columns[2]), *latitude, *longitude, std::string(count > 3 ? columns[3] : "")});
  }
  return out;
}

Result<std::vector<ZoneTableEntry>> load_zone_table(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / "zone1970.tab";
  FileReadError error;
  const auto bytes = load_file_bytes(path, error, std::size_t{1} << 20);
  if (!bytes) return make_error(path.string() + ": " + error.message);
  return read_zone_table(*bytes);
}

}  // namespace kavlon::tz
