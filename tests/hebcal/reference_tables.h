#pragma once
// Reads the reference tables in tests/data/hebcal (written by gen_reference.mjs from an
// independent calendar implementation). Each row is split at commas; the header is dropped.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hebcal/calendar.h"
#include "hebcal/year_calendar.h"

namespace kavlon::hebcal {

// Readable failure messages: "25 Kislev 5786".
inline void PrintTo(const HebrewDate& date, std::ostream* os) {
  *os << int(date.day) << " " << name(date.month) << " " << date.year;
}

}  // namespace kavlon::hebcal

namespace kavlon::hebcal::testing {

using Row = std::vector<std::string>;

inline std::vector<Row> read_table(const std::string& file) {
  std::ifstream in(std::string(KAVLON_TEST_DATA) + "/hebcal/" + file);
  std::vector<Row> rows;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (header) {
      header = false;
      continue;
    }
    if (line.empty()) continue;
    Row row;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ',')) row.push_back(field);
    rows.push_back(std::move(row));
  }
  return rows;
}

inline std::chrono::sys_days parse_day(const std::string& iso) {
  int y = 0;
  unsigned m = 0, d = 0;
  std::sscanf(iso.c_str(), "%d-%u-%u", &y, &m, &d);
  return std::chrono::sys_days(std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d});
}

inline std::string format_day(std::chrono::sys_days day) {
  const std::chrono::year_month_day ymd{day};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

// Identifier -> value, from our own name() over every value of the enumeration.
template <typename E>
std::map<std::string, E, std::less<>> names_of(int count) {
  std::map<std::string, E, std::less<>> out;
  for (int i = 0; i < count; ++i) out.emplace(std::string(name(static_cast<E>(i))), static_cast<E>(i));
  return out;
}

}  // namespace kavlon::hebcal::testing
