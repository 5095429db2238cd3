#include "retention.hpp"

#include <algorithm>
#include <chrono>
#include <functional>

#include "snapshot_names.hpp"

namespace chrono = std::chrono;

namespace {

using Bucket = std::function<long(chrono::sys_days)>;

long dayOf(chrono::sys_days day) { return day.time_since_epoch().count(); }

long monthOf(chrono::sys_days day) {
  const chrono::year_month_day date{day};
  return static_cast<int>(date.year()) * 12L + static_cast<unsigned>(date.month());
}

// An ISO week runs from Monday and belongs to the year that holds its Thursday, so the last days
// of December can be week 1 of the next year and the first days of January week 52 or 53.
long isoWeekOf(chrono::sys_days day) {
  const chrono::weekday weekday{day};
  const auto thursday = day - chrono::days((weekday.iso_encoding() + 6) % 7) + chrono::days(3);
  const chrono::year year = chrono::year_month_day{thursday}.year();
  const chrono::sys_days firstOfYear{year / chrono::January / 1};
  return static_cast<int>(year) * 100L + (thursday - firstOfYear).count() / 7 + 1;
}

struct Rule {
  Bucket bucketOf;
  int left;
  long last = -1;
};

}  // namespace

std::vector<std::string> snapshotsToKeep(std::vector<std::string> ids, KeepPolicy policy) {
  std::erase_if(ids, [](const std::string& id) { return !parseSnapshotId(id); });
  std::sort(ids.begin(), ids.end(), std::greater<>());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

  Rule rules[] = {{dayOf, policy.daily}, {isoWeekOf, policy.weekly}, {monthOf, policy.monthly}};
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto day = chrono::floor<chrono::days>(*parseSnapshotId(ids[i]));
    bool keep = i == 0;
    for (Rule& rule : rules) {
      const long bucket = rule.bucketOf(day);
      if (rule.left > 0 && bucket != rule.last) {
        keep = true;
        rule.last = bucket;
        --rule.left;
      }
    }
    if (keep) kept.push_back(ids[i]);
  }
  return kept;
}
