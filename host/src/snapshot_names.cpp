#include "snapshot_names.hpp"

#include <array>
#include <cstdio>

namespace chrono = std::chrono;

namespace {

struct Fields {
  int year, month, day, hour, minute, second;
};

Fields fieldsOf(LocalSeconds time) {
  const auto day = chrono::floor<chrono::days>(time);
  const chrono::year_month_day date{day};
  const chrono::hh_mm_ss clock{time - day};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(clock.hours().count()),
          static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count())};
}

std::string formatted(LocalSeconds time, const char* pattern) {
  const Fields f = fieldsOf(time);
  std::array<char, 32> text{};
  const int length = std::snprintf(text.data(), text.size(), pattern, f.year, f.month, f.day, f.hour, f.minute, f.second);
  return std::string(text.data(), static_cast<std::size_t>(length));
}

// The number written by `digits` decimal digits at the start of `text`, or -1.
int number(std::string_view text, std::size_t digits) {
  if (text.size() < digits) return -1;
  int value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string snapshotId(LocalSeconds time) { return formatted(time, "%04d-%02d-%02dT%02d%02d%02d"); }

std::string isoLocalTime(LocalSeconds time) { return formatted(time, "%04d-%02d-%02dT%02d:%02d:%02d"); }

std::optional<LocalSeconds> parseSnapshotId(std::string_view id) {
  if (id.size() != 17 || id[4] != '-' || id[7] != '-' || id[10] != 'T') return std::nullopt;
  const int year = number(id.substr(0, 4), 4);
  const int month = number(id.substr(5, 2), 2);
  const int day = number(id.substr(8, 2), 2);
  const int hour = number(id.substr(11, 2), 2);
  const int minute = number(id.substr(13, 2), 2);
  const int second = number(id.substr(15, 2), 2);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59) {
    return std::nullopt;
  }
  const chrono::year_month_day date{chrono::year(year), chrono::month(static_cast<unsigned>(month)),
                                    chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  return chrono::sys_days(date) + chrono::hours(hour) + chrono::minutes(minute) + chrono::seconds(second);
}
