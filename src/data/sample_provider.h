#pragma once
// SampleProvider: a fixed, fully populated sample day for judging layout, themes and fonts
// without configuration, datasets or network. Only the clock, weekday, civil date and the
// highlighted rows follow the time (in the system's local zone; the configured zone is not
// consulted). Holds no state.

#include "data/display_data.h"

namespace kavlon::data {

class SampleProvider final : public DataProvider {
 public:
  DisplayData get(UtcInstant now_utc, std::string ticker) override;
};

}  // namespace kavlon::data
