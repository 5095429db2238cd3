#pragma once
// A snapshot's name is the local time it was taken, YYYY-MM-DDTHHMMSS: sorted as text, names
// run in time order, and a name tells its day, week and month without opening the file.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// A local wall-clock time in seconds, counted as if the local time were UTC, so that calendar
// arithmetic on it is exact; it is never converted to another zone.
using LocalSeconds = std::chrono::sys_seconds;

// The name of a snapshot taken at `time`: "2026-01-02T200304".
std::string snapshotId(LocalSeconds time);

// The time a snapshot name stands for; nothing unless `id` is exactly such a name of a real
// date and time (so no name that could lead out of a folder ever parses).
std::optional<LocalSeconds> parseSnapshotId(std::string_view id);

// The ISO 8601 form of `time` without a zone, which a browser reads as local time:
// "2026-01-02T20:03:04".
std::string isoLocalTime(LocalSeconds time);
