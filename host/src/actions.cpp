#include "actions.hpp"

#include "files.hpp"
#include "json_checks.hpp"
#include "link_check.hpp"
#include "paths.hpp"
#include "photos.hpp"
#include "platform.hpp"
#include "settings.hpp"
#include "snapshot_folder.hpp"
#include "snapshots.hpp"

namespace {

ApiReply fromStatus(const Status& status) {
  return status ? replyValue(true) : replyError(status.error());
}

std::filesystem::path wardrobeFile(const HostValues& host) {
  return host.dataFolder / pathFromUtf8(settings::kWardrobeFile);
}

SnapshotPlace snapshotPlace(const HostValues& host) {
  return {snapshotFolderInUse(host.dataFolder), host.photosFolder};
}

nlohmann::ordered_json recordJson(const SnapshotRecord& record) {
  nlohmann::ordered_json object;
  object["id"] = record.id;
  object["at"] = record.at;
  object["pieces"] = record.pieces;
  object["looks"] = record.looks;
  return object;
}

// The saved wardrobe's text when it is a document a snapshot can keep; nothing when there is none.
Result<std::optional<std::string>> snapshotableWardrobe(const HostValues& host) {
  auto current = readFile(wardrobeFile(host));
  if (!current || !current.value()) return current;
  if (!passesSaveCheck(**current)) {
    return Failure{"The saved wardrobe is damaged, so it cannot be kept as a snapshot."};
  }
  return current;
}

// Replaces wardrobe.json with `text`; a readable, well-formed document it replaces becomes the
// previous copy, so a damaged file never pushes out the last good one.
Status replaceWardrobe(const HostValues& host, std::string_view text) {
  const auto current = wardrobeFile(host);
  if (const auto existing = readFile(current); existing && existing.value() && isWellFormedJson(**existing)) {
    const auto previous = host.dataFolder / pathFromUtf8(settings::kPreviousWardrobeFile);
    if (auto copied = writeAtomic(previous, **existing); !copied) return copied;
  }
  return writeAtomic(current, text);
}

ApiReply load(const HostValues& host) {
  const auto content = readFile(wardrobeFile(host));
  if (!content) return replyError(content.error());
  if (!content.value()) return replyNothing();
  return replyValue(std::move(*content.value()));
}

ApiReply save(const std::string& payload, const HostValues& host, Lifetime& lifetime) {
  if (payload.size() > settings::kWardrobeLimit) return replyError("Wardrobe data too large");
  if (!passesSaveCheck(payload)) return replyError("Invalid wardrobe data");

  const std::lock_guard saving(lifetime.saveLock);
  // The first save of a local day keeps the wardrobe as it stood before it, which is how the
  // previous day ended. The save goes ahead whatever became of the snapshot.
  const auto now = platform::localNow();
  const auto place = snapshotPlace(host);
  if (!hasSnapshotOn(place, std::chrono::floor<std::chrono::days>(now))) {
    if (const auto current = snapshotableWardrobe(host); current && current.value()) {
      if (keepSnapshot(place, **current, now)) pruneSnapshots(place);
    }
  }
  return fromStatus(replaceWardrobe(host, payload));
}

ApiReply open(const std::string& url) {
  const auto link = allowedLink(url);
  if (!link) return replyError("Link not allowed");
  return fromStatus(platform::openDefault(*link));
}

ApiReply shortcut() {
  auto menu = platform::addShortcut();
  if (!menu) return replyError(menu.error());
  return replyValue(std::move(menu).value());
}

ApiReply takeSnapshot(const HostValues& host, Lifetime& lifetime) {
  const std::lock_guard saving(lifetime.saveLock);
  const auto current = snapshotableWardrobe(host);
  if (!current) return replyError(current.error());
  if (!current.value()) return replyError("Nothing is saved yet, so there is no wardrobe to keep in a snapshot.");
  const auto place = snapshotPlace(host);
  const auto record = keepSnapshot(place, **current, platform::localNow());
  if (!record) return replyError(record.error());
  pruneSnapshots(place);
  return replyValue(recordJson(*record));
}

ApiReply listSnapshotRecords(const HostValues& host, Lifetime& lifetime) {
  const std::lock_guard saving(lifetime.saveLock);
  auto records = nlohmann::ordered_json::array();
  for (const auto& record : listSnapshots(snapshotPlace(host))) records.push_back(recordJson(record));
  return replyValue(std::move(records));
}

// The wardrobe it replaces is kept as a snapshot first, and the snapshot's photos are back in
// place before the document that names them; pruning waits until the restore is done, so it can
// never take the snapshot being restored from under it.
ApiReply restoreSnapshot(const std::string& id, const HostValues& host, Lifetime& lifetime) {
  const std::lock_guard saving(lifetime.saveLock);
  const auto place = snapshotPlace(host);
  const auto text = readSnapshot(place, id);
  if (!text) return replyError(text.error());
  const auto current = readFile(wardrobeFile(host));
  if (!current) return replyError(current.error());
  if (current.value() && passesSaveCheck(**current)) {
    if (auto kept = keepSnapshot(place, **current, platform::localNow()); !kept) return replyError(kept.error());
  }
  if (auto photos = restorePhotos(place, *text); !photos) return replyError(photos.error());
  const auto replaced = replaceWardrobe(host, *text);
  pruneSnapshots(place);
  return fromStatus(replaced);
}

ApiReply chooseFolder(const std::string& chosen, const HostValues& host, Lifetime& lifetime) {
  const std::lock_guard saving(lifetime.saveLock);
  const auto folder = chooseSnapshotFolder(host.dataFolder, chosen);
  if (!folder) return replyError(folder.error());
  return replyValue(utf8FromPath(*folder));
}

ApiReply pickSnapshotFolder(const HostValues& host) {
  const auto picked = platform::pickFolder(snapshotFolderInUse(host.dataFolder));
  if (!picked) return replyError(picked.error());
  if (!picked.value()) return replyError("The folder choice was cancelled.");
  return replyValue(utf8FromPath(*picked.value()));
}

ApiReply deleteAllSnapshots(const HostValues& host, Lifetime& lifetime) {
  const std::lock_guard saving(lifetime.saveLock);
  return fromStatus(deleteSnapshots(snapshotPlace(host)));
}

}  // namespace

ApiReply perform(const ApiRequest& request, const HostValues& host, Lifetime& lifetime) {
  const std::string& action = request.action;
  if (action == "ping") return replyValue(true);
  if (action == "load") return load(host);
  if (action == "save") return save(request.payload, host, lifetime);
  if (action == "open") return open(request.url);
  if (action == "putPhoto") return fromStatus(putPhoto(host.photosFolder, request.id, request.payload));
  if (action == "getPhoto") {
    auto photo = getPhoto(host.photosFolder, request.id);
    return photo ? replyValue(std::move(*photo)) : replyNothing();
  }
  if (action == "deletePhoto") {
    deletePhoto(host.photosFolder, request.id);
    return replyValue(true);
  }
  if (action == "listPhotos") return replyValue(listPhotos(host.photosFolder));
  if (action == "location") return replyValue(utf8FromPath(host.dataFolder));
  if (action == "shortcut") return shortcut();
  if (action == "takeSnapshot") return takeSnapshot(host, lifetime);
  if (action == "listSnapshots") return listSnapshotRecords(host, lifetime);
  if (action == "restoreSnapshot") return restoreSnapshot(request.id, host, lifetime);
  if (action == "snapshotFolder") return chooseFolder(request.payload, host, lifetime);
  if (action == "snapshotLocation") return replyValue(utf8FromPath(snapshotFolderInUse(host.dataFolder)));
  if (action == "chooseSnapshotFolder") return pickSnapshotFolder(host);
  if (action == "deleteSnapshots") return deleteAllSnapshots(host, lifetime);
  return replyError("Unknown request");
}
