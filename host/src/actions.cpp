/*
 * Carries out a decoded request by matching its action name and turns the outcome into an
 * ApiReply. Wardrobe documents, links and the shortcut go through the helpers here, while photo
 * actions go straight to the photo functions. Failures reported by the file and platform calls
 * become error replies. Saving is the one action that uses the shared Lifetime, for its lock.
 */
#include "actions.hpp"

#include "files.hpp"
#include "json_checks.hpp"
#include "link_check.hpp"
#include "paths.hpp"
#include "photos.hpp"
#include "platform.hpp"
#include "settings.hpp"

namespace {

ApiReply fromStatus(const Status& status) {
  return status ? replyValue(true) : replyError(status.error());
}

// A read that succeeds but finds no content gives a reply without a value, which the caller can
// tell from a failed read.
ApiReply load(const HostValues& host) {
  const auto content = readFile(host.dataFolder / pathFromUtf8(settings::kWardrobeFile));
  if (!content) return replyError(content.error());
  if (!content.value()) return replyNothing();
  return replyValue(std::move(*content.value()));
}

ApiReply save(const std::string& payload, const HostValues& host, Lifetime& lifetime) {
  if (payload.size() > settings::kWardrobeLimit) return replyError("Wardrobe data too large");
  if (!passesSaveCheck(payload)) return replyError("Invalid wardrobe data");

  // Held from reading the old document to writing the new one. Otherwise two saves could both read
  // document A and both keep A as the previous copy, and the one written in between would be lost.
  const std::lock_guard saving(lifetime.saveLock);
  const auto current = host.dataFolder / pathFromUtf8(settings::kWardrobeFile);
  // Only a readable, well-formed document becomes the previous copy, so a damaged file never
  // pushes out the last good one.
  if (const auto existing = readFile(current); existing && existing.value() && isWellFormedJson(**existing)) {
    const auto previous = host.dataFolder / pathFromUtf8(settings::kPreviousWardrobeFile);
    // The copy comes first: if it fails, the current document is left untouched.
    if (auto copied = writeAtomic(previous, **existing); !copied) return replyError(copied.error());
  }
  return fromStatus(writeAtomic(current, payload));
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

}  // namespace

// Names must match exactly. A request without an action decodes to an empty name and ends at the
// last line.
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
  return replyError("Unknown request");
}
