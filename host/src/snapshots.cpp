#include "snapshots.hpp"

#include <algorithm>
#include <set>

#include "files.hpp"
#include "json_checks.hpp"
#include "paths.hpp"
#include "photos.hpp"
#include "retention.hpp"
#include "settings.hpp"
#include "snapshot_folder.hpp"

namespace {

constexpr std::string_view kSnapshotExtension = ".json";
constexpr std::string_view kTemporaryExtension = ".tmp";

std::filesystem::path snapshotsIn(const SnapshotPlace& place) {
  return place.folder / pathFromUtf8(settings::kSnapshotFiles);
}

std::filesystem::path photosIn(const SnapshotPlace& place) {
  return place.folder / pathFromUtf8(settings::kSnapshotPhotos);
}

std::filesystem::path snapshotFile(const SnapshotPlace& place, std::string_view id) {
  return snapshotsIn(place) / pathFromUtf8(std::string(id) + std::string(kSnapshotExtension));
}

// The snapshot a file name stands for, when it is exactly <snapshot name>.json.
std::optional<std::string> snapshotIdOfFile(std::string_view name) {
  if (!name.ends_with(kSnapshotExtension)) return std::nullopt;
  const auto id = name.substr(0, name.size() - kSnapshotExtension.size());
  if (!parseSnapshotId(id)) return std::nullopt;
  return std::string(id);
}

// The snapshots in the folder, oldest first.
std::vector<std::string> snapshotIds(const SnapshotPlace& place) {
  std::vector<std::string> ids;
  for (const auto& name : namesIn(snapshotsIn(place))) {
    if (auto id = snapshotIdOfFile(name)) ids.push_back(std::move(*id));
  }
  return ids;
}

// Copies the photos of `ids` that `from` holds and `to` lacks, each through the atomic write.
Status copyMissingPhotos(const std::vector<std::string>& ids, const std::filesystem::path& from,
                         const std::filesystem::path& to) {
  for (const auto& id : ids) {
    if (photoFileOf(to, id)) continue;  // a photo id names one picture for ever: copied once
    const auto source = photoFileOf(from, id);
    if (!source) continue;  // nothing to copy
    const auto bytes = readFile(*source);
    if (!bytes) return Failure{bytes.error()};
    if (!bytes.value()) continue;
    if (auto written = writeAtomic(to / source->filename(), **bytes); !written) return written;
  }
  return success();
}

SnapshotRecord recordOf(std::string id, const WardrobeSummary& summary) {
  const std::string at = isoLocalTime(*parseSnapshotId(id));
  return {std::move(id), at, summary.pieces, summary.looks};
}

Status removeFile(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::remove(file, error);
  if (error) return Failure{fileProblem("delete", file, error)};
  return success();
}

// Removes from `folder` the files `doomed` picks by name; the first failure is reported after
// the rest have been tried.
template <class Picks>
Status removeFilesIn(const std::filesystem::path& folder, Picks doomed) {
  Status outcome = success();
  for (const auto& name : namesIn(folder)) {
    if (!doomed(std::string_view(name))) continue;
    if (auto removed = removeFile(folder / pathFromUtf8(name)); !removed && outcome) outcome = removed;
  }
  return outcome;
}

// A temporary file that a write of one of this folder's own files left behind.
template <class OwnName>
auto leftBehindBy(OwnName own) {
  return [own](std::string_view name) {
    return name.ends_with(kTemporaryExtension) && own(name.substr(0, name.size() - kTemporaryExtension.size()));
  };
}

bool isSnapshotFile(std::string_view name) { return snapshotIdOfFile(name).has_value(); }
bool isPhotoFile(std::string_view name) { return photoIdOfFile(name).has_value(); }

}  // namespace

Result<SnapshotRecord> keepSnapshot(const SnapshotPlace& place, std::string_view text, LocalSeconds now) {
  const auto summary = summarizeWardrobe(text);
  if (!summary) return Failure{"The wardrobe is damaged, so it cannot be kept as a snapshot."};
  if (auto ready = prepareSnapshotFolder(place.folder); !ready) return Failure{ready.error()};
  if (auto copied = copyMissingPhotos(summary->photoIds, place.wardrobePhotos, photosIn(place)); !copied) {
    return Failure{copied.error()};
  }

  // A new snapshot is always the newest, which is never pruned. One within the second of the
  // newest, or after the local clock went back, takes the second after it, unless it holds the
  // same text, which is kept once.
  LocalSeconds at = now;
  if (const auto ids = snapshotIds(place); !ids.empty()) {
    const LocalSeconds newest = *parseSnapshotId(ids.back());
    if (newest >= now) {
      const auto existing = readFile(snapshotFile(place, ids.back()));
      if (existing && existing.value() && **existing == text) return recordOf(ids.back(), *summary);
      at = newest + std::chrono::seconds(1);
    }
  }
  const std::string id = snapshotId(at);
  if (auto written = writeAtomic(snapshotFile(place, id), text); !written) return Failure{written.error()};
  return recordOf(id, *summary);
}

void pruneSnapshots(const SnapshotPlace& place) {
  const auto ids = snapshotIds(place);
  const auto kept = snapshotsToKeep(
      ids, {settings::kDailySnapshotsKept, settings::kWeeklySnapshotsKept, settings::kMonthlySnapshotsKept});
  const std::set<std::string> keptIds(kept.begin(), kept.end());
  for (const auto& id : ids) {
    if (!keptIds.contains(id)) (void)removeFile(snapshotFile(place, id));
  }
  (void)removeFilesIn(snapshotsIn(place), leftBehindBy(isSnapshotFile));
  (void)removeFilesIn(photosIn(place), leftBehindBy(isPhotoFile));

  std::set<std::string> named;
  for (const auto& id : kept) {
    const auto text = readFile(snapshotFile(place, id));
    const auto summary = text && text.value() ? summarizeWardrobe(**text) : std::nullopt;
    if (!summary) return;  // what it names is unknown, so every photo stays
    named.insert(summary->photoIds.begin(), summary->photoIds.end());
  }
  (void)removeFilesIn(photosIn(place), [&](std::string_view name) {
    const auto id = photoIdOfFile(name);
    return id && !named.contains(*id);
  });
}

bool hasSnapshotOn(const SnapshotPlace& place, std::chrono::sys_days day) {
  const auto ids = snapshotIds(place);
  return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
    return std::chrono::floor<std::chrono::days>(*parseSnapshotId(id)) == day;
  });
}

std::vector<SnapshotRecord> listSnapshots(const SnapshotPlace& place) {
  auto ids = snapshotIds(place);
  std::reverse(ids.begin(), ids.end());
  std::vector<SnapshotRecord> records;
  for (auto& id : ids) {
    const auto text = readFile(snapshotFile(place, id));
    if (!text || !text.value()) continue;
    if (const auto summary = summarizeSavedWardrobe(**text)) records.push_back(recordOf(std::move(id), *summary));
  }
  return records;
}

Result<std::string> readSnapshot(const SnapshotPlace& place, std::string_view id) {
  if (!parseSnapshotId(id)) return Failure{"No such snapshot"};
  auto text = readFile(snapshotFile(place, id));
  if (!text) return Failure{text.error()};
  if (!text.value()) return Failure{"No such snapshot"};
  if (!passesSaveCheck(**text)) return Failure{"That snapshot is damaged and cannot be restored."};
  return std::move(*text.value());
}

Status restorePhotos(const SnapshotPlace& place, std::string_view text) {
  const auto summary = summarizeWardrobe(text);
  if (!summary) return Failure{"That snapshot is damaged and cannot be restored."};
  return copyMissingPhotos(summary->photoIds, photosIn(place), place.wardrobePhotos);
}

Status deleteSnapshots(const SnapshotPlace& place) {
  const auto snapshots = removeFilesIn(snapshotsIn(place), [](std::string_view name) {
    return isSnapshotFile(name) || leftBehindBy(isSnapshotFile)(name);
  });
  const auto photos = removeFilesIn(photosIn(place), [](std::string_view name) {
    return isPhotoFile(name) || leftBehindBy(isPhotoFile)(name);
  });
  return snapshots ? photos : snapshots;
}
