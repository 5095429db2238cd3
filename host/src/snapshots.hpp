#pragma once
// Snapshots of the wardrobe in a snapshot folder: snapshots/<name>.json holds the text of
// wardrobe.json as it was, byte for byte, and photos/ one copy of every photo a kept snapshot
// names. Photos are written before the snapshot that names them and each file through the
// atomic write, so a snapshot file that exists is whole and its photos are there, whenever the
// host is stopped. Callers hold the save lock, so two of these never interleave.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"
#include "snapshot_names.hpp"

struct SnapshotPlace {
  std::filesystem::path folder;          // the snapshot folder in use
  std::filesystem::path wardrobePhotos;  // the data folder's photos/, copied from and back into
};

struct SnapshotRecord {
  std::string id;  // the file's name without .json
  std::string at;  // its time, in ISO 8601 local time
  std::size_t pieces = 0;
  std::size_t looks = 0;
};

// Keeps `text`, a document that passes the save check, as a snapshot taken at `now`: first the
// photos it names that the folder lacks, then the snapshot file. It is always the newest: one
// taken within the second of the newest takes the second after it, unless it holds the same
// text, which is kept once.
Result<SnapshotRecord> keepSnapshot(const SnapshotPlace& place, std::string_view text, LocalSeconds now);

// Deletes the snapshots the keeping rules let go, snapshot files first, then the photos no kept
// snapshot names (none when a kept snapshot cannot be read), and temporary files left by a
// write that was cut short. Other files in the folder stay.
void pruneSnapshots(const SnapshotPlace& place);

// Whether a snapshot was taken on the local day `day`.
bool hasSnapshotOn(const SnapshotPlace& place, std::chrono::sys_days day);

// The records of the snapshots that can be restored, newest first.
std::vector<SnapshotRecord> listSnapshots(const SnapshotPlace& place);

// The text of snapshot `id`: "No such snapshot" for an id that is no snapshot name or names none
// in the folder; a damaged snapshot file gets a message of its own.
Result<std::string> readSnapshot(const SnapshotPlace& place, std::string_view id);

// Copies the photos that `text` names back into the data folder's photos/ where they are missing.
Status restorePhotos(const SnapshotPlace& place, std::string_view text);

// Deletes every snapshot and every kept photo in the folder, and nothing else.
Status deleteSnapshots(const SnapshotPlace& place);
