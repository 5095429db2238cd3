#include <gtest/gtest.h>

#include <chrono>

#include "snapshot_names.hpp"

namespace {

namespace chrono = std::chrono;

TEST(SnapshotNames, ReadOnlyExactNamesOfRealTimes) {
  struct Case {
    std::string_view id;
    bool real;
  };
  const Case cases[] = {
      {"2026-01-02T200304", true},
      {"2024-02-29T000000", true},
      {"0001-12-31T235959", true},
      {"2023-02-29T000000", false},  // no such day
      {"2026-04-31T120000", false},
      {"2026-13-01T120000", false},
      {"2026-00-10T120000", false},
      {"2026-01-00T120000", false},
      {"2026-01-02T240000", false},
      {"2026-01-02T126000", false},
      {"2026-01-02T120060", false},
      {"2026-01-02t200304", false},
      {"2026-01-02T20:03:04", false},
      {"2026-01-02T200304.json", false},
      {"2026-01-02T20030", false},
      {"+026-01-02T200304", false},
      {"2026-01-02T2003-4", false},
      {"../wardrobe", false},
      {"2026-01-02T200304/..", false},
      {"..\\2026-01-0T2003", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parseSnapshotId(c.id).has_value(), c.real) << c.id;
}

TEST(SnapshotNames, WriteTheTimeBothWaysAndReadBack) {
  using namespace chrono;
  const LocalSeconds time = sys_days(2024y / February / 29) + 7h + 5min + 9s;
  EXPECT_EQ(snapshotId(time), "2024-02-29T070509");
  EXPECT_EQ(isoLocalTime(time), "2024-02-29T07:05:09");
  EXPECT_EQ(parseSnapshotId(snapshotId(time)), time);
  const LocalSeconds lastSecond = sys_days(1999y / December / 31) + 23h + 59min + 59s;
  EXPECT_EQ(snapshotId(lastSecond), "1999-12-31T235959");
  EXPECT_EQ(snapshotId(lastSecond + 1s), "2000-01-01T000000");
}

}  // namespace
