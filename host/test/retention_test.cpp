#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "retention.hpp"
#include "snapshot_names.hpp"

namespace {

namespace chrono = std::chrono;
using Names = std::vector<std::string>;

constexpr KeepPolicy kPolicy{7, 4, 12};

// One snapshot a day at noon, from `first` to `last` inclusive, every `step` days.
Names everyDay(chrono::year_month_day first, chrono::year_month_day last, int step = 1) {
  Names names;
  for (chrono::sys_days day{first}; day <= chrono::sys_days{last}; day += chrono::days(step)) {
    names.push_back(snapshotId(day + chrono::hours(12)));
  }
  return names;
}

Names at(std::initializer_list<const char*> days) {
  Names names;
  for (const char* day : days) names.push_back(std::string(day) + "T120000");
  return names;
}

TEST(Retention, KeepsWhatTheDailyWeeklyAndMonthlyRulesSay) {
  using namespace chrono;
  struct Case {
    const char* what;
    Names snapshots;
    Names kept;  // newest first
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"one", at({"2026-03-04"}), at({"2026-03-04"})},
      // 2025 ends on a Wednesday: 29 to 31 December are ISO week 1 of 2026, so the weeks are those
      // ending on the 31st, 28th, 21st and 14th; each month's last day is its newest.
      {"a year of dailies",
       everyDay(2025y / January / 1, 2025y / December / 31),
       at({"2025-12-31", "2025-12-30", "2025-12-29", "2025-12-28", "2025-12-27", "2025-12-26", "2025-12-25",
           "2025-12-21", "2025-12-14", "2025-11-30", "2025-10-31", "2025-09-30", "2025-08-31", "2025-07-31",
           "2025-06-30", "2025-05-31", "2025-04-30", "2025-03-31", "2025-02-28", "2025-01-31"})},
      // Days, weeks and months are counted among those that have snapshots, however far apart:
      // the seven newest for their days, then each month's newest back to January, so the 6th of
      // January, the 10th of March, the 2nd of June and the 4th of August go.
      {"gaps of three weeks",
       everyDay(2025y / January / 6, 2025y / December / 31, 21),
       at({"2025-12-29", "2025-12-08", "2025-11-17", "2025-10-27", "2025-10-06", "2025-09-15", "2025-08-25",
           "2025-07-14", "2025-06-23", "2025-05-12", "2025-04-21", "2025-03-31", "2025-02-17", "2025-01-27"})},
      // Only a day's newest counts for the day; the newest of all is kept in any case.
      {"several in one day",
       {"2026-05-03T090000", "2026-05-03T120000", "2026-05-03T183000", "2026-05-02T080000", "2026-05-02T230000",
        "2026-05-02T235959"},
       {"2026-05-03T183000", "2026-05-02T235959"}},
      // 2021 starts on a Friday: 28 December 2020 to 3 January 2021 are ISO week 53 of 2020, so
      // the 2nd of January is that week's newest and neither the 29th nor the 31st counts for it;
      // the 31st is December's newest. The 15th falls to none of the rules.
      {"a new year that starts mid-week",
       at({"2021-01-17", "2021-01-16", "2021-01-15", "2021-01-14", "2021-01-13", "2021-01-12", "2021-01-11",
           "2021-01-08", "2021-01-02", "2020-12-31", "2020-12-29", "2020-12-22", "2020-12-15", "2020-11-20"}),
       at({"2021-01-17", "2021-01-16", "2021-01-15", "2021-01-14", "2021-01-13", "2021-01-12", "2021-01-11",
           "2021-01-08", "2021-01-02", "2020-12-31", "2020-12-22", "2020-11-20"})},
      // The 29th of February is a day, and February 2024's newest; a 29th of February that
      // never was is no snapshot at all.
      {"a leap day",
       Names{"2024-03-10T120000", "2024-03-09T120000", "2024-03-08T120000", "2024-03-07T120000",
             "2024-03-06T120000", "2024-03-05T120000", "2024-03-04T120000", "2024-02-29T120000",
             "2024-02-28T120000", "2023-02-29T120000", "2023-02-28T120000"},
       at({"2024-03-10", "2024-03-09", "2024-03-08", "2024-03-07", "2024-03-06", "2024-03-05", "2024-03-04",
           "2024-02-29", "2023-02-28"})},
      {"names out of order, twice, or not snapshots",
       {"2026-01-02T100000", "2026-01-03T100000", "2026-01-02T100000", "2026-01-04T100000.json", "notes",
        "2026-01-01T250000", "2026-01-01T100000"},
       {"2026-01-03T100000", "2026-01-02T100000", "2026-01-01T100000"}},
  };
  for (const auto& c : cases) EXPECT_EQ(snapshotsToKeep(c.snapshots, kPolicy), c.kept) << c.what;
}

TEST(Retention, CountsEachRuleAlone) {
  using namespace chrono;
  const Names month = everyDay(2026y / March / 1, 2026y / March / 31);
  struct Case {
    KeepPolicy policy;
    Names kept;
  };
  const Case cases[] = {
      {{0, 0, 0}, at({"2026-03-31"})},  // the newest stays whatever the rules
      {{3, 0, 0}, at({"2026-03-31", "2026-03-30", "2026-03-29"})},
      // 31 March 2026 is a Tuesday: its week began on the 30th.
      {{0, 3, 0}, at({"2026-03-31", "2026-03-29", "2026-03-22"})},
      {{0, 0, 5}, at({"2026-03-31"})},
      {{1, 2, 0}, at({"2026-03-31", "2026-03-29"})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(snapshotsToKeep(month, c.policy), c.kept)
        << c.policy.daily << "/" << c.policy.weekly << "/" << c.policy.monthly;
  }
}

}  // namespace
