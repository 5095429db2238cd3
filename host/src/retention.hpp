#pragma once
// Which snapshots stay, in the manner of restic's --keep-daily, --keep-weekly and --keep-monthly:
// going from the newest back, the newest snapshot of each of the last `daily` days that have
// snapshots is kept, likewise of the last `weekly` ISO weeks and the last `monthly` months; one
// snapshot may count for several, and the newest is always kept. A snapshot's time is its name's.

#include <string>
#include <vector>

struct KeepPolicy {
  int daily;
  int weekly;
  int monthly;
};

// The names of `ids` to keep, newest first. Names that are not snapshot names are not kept.
std::vector<std::string> snapshotsToKeep(std::vector<std::string> ids, KeepPolicy policy);
