/*
 * Looks up the day's portion of Tehillim in a fixed table indexed by day of the month minus one.
 */
#include "data/calendar_lines_tehillim.h"

#include <string_view>

namespace kavlon::data {

namespace {

constexpr std::string_view kChapters[30] = {
    "1-9",     "10-17",   "18-22",   "23-28",    "29-34",    "35-38",    "39-43",    "44-48",
    "49-54",   "55-59",   "60-65",   "66-68",    "69-71",    "72-76",    "77-78",    "79-82",
    "83-87",   "88-89",   "90-96",   "97-103",   "104-105",  "106-107",  "108-112",  "113-118",
    "119:1-96", "119:97-176", "120-134", "135-139", "140-144", "145-150",
};

}  // namespace

std::string compute_tehillim_of_day(const hebcal::HebrewDate& h) {
  if (h.day < 1 || h.day > 30) return {};
  // When no 30th can be formed, the 29th takes the last two entries together: 140-144 and 145-150
  // become 140-150.
  if (h.day == 29 && !hebcal::make_hebrew_date(h.year, h.month, 30).ok()) return "140-150";
  return std::string(kChapters[h.day - 1]);
}

}  // namespace kavlon::data
