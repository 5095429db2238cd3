#include "snapshot_folder.hpp"

#include <nlohmann/json.hpp>

#include "files.hpp"
#include "paths.hpp"
#include "platform.hpp"
#include "settings.hpp"

namespace {

std::filesystem::path defaultFolder(const std::filesystem::path& dataFolder) {
  return dataFolder / pathFromUtf8(settings::kDefaultSnapshotFolder);
}

std::filesystem::path choiceFile(const std::filesystem::path& dataFolder) {
  return dataFolder / pathFromUtf8(settings::kSnapshotFolderChoiceFile);
}

// Writes and removes a small file in the folder's snapshots/, which every snapshot writes into.
Status provesWritable(const std::filesystem::path& folder) {
  if (auto ready = prepareSnapshotFolder(folder); !ready) return ready;
  const auto probe = folder / pathFromUtf8(settings::kSnapshotFiles) / ".vestrolande-write-test";
  if (auto written = writeAtomic(probe, "test"); !written) return written;
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return success();
}

}  // namespace

std::filesystem::path snapshotFolderInUse(const std::filesystem::path& dataFolder) {
  const auto content = readFile(choiceFile(dataFolder));
  if (content && content.value()) {
    const auto choice = nlohmann::json::parse(std::string_view(**content), nullptr, false);
    if (choice.is_object() && choice.contains("folder") && choice["folder"].is_string()) {
      const auto folder = pathFromUtf8(choice["folder"].get<std::string>());
      if (folder.is_absolute()) return folder;
    }
  }
  return defaultFolder(dataFolder);
}

Status prepareSnapshotFolder(const std::filesystem::path& folder) {
  for (const auto part : {settings::kSnapshotFiles, settings::kSnapshotPhotos}) {
    if (auto created = platform::createPrivateFolders(folder / pathFromUtf8(part)); !created) return created;
  }
  return success();
}

Result<std::filesystem::path> chooseSnapshotFolder(const std::filesystem::path& dataFolder, std::string_view chosen) {
  const auto fallback = defaultFolder(dataFolder);
  const auto given = chosen.empty() ? fallback : cleanFolderPath(pathFromUtf8(chosen));
  // A NUL would end the path early inside the system's calls, so another folder would be used.
  if (!given.is_absolute() || chosen.find('\0') != std::string_view::npos) {
    // Built by appending: GCC 12 wrongly warns of overlapping copies in a chain of + here.
    std::string message = "\"";
    message.append(chosen).append(
        "\" is not a full folder path. Type the whole path of the folder, from its drive or the root.");
    return Failure{std::move(message)};
  }
  const bool ownAlready = given == fallback || given.filename() == pathFromUtf8(settings::kOwnSnapshotFolder);
  const auto folder = ownAlready ? given : given / pathFromUtf8(settings::kOwnSnapshotFolder);
  if (auto writable = provesWritable(folder); !writable) {
    return Failure{"Vestrolande cannot keep snapshots in " + utf8FromPath(given) + ": " + writable.error() +
                   " Choose another folder."};
  }

  if (folder == fallback) {
    std::error_code error;
    std::filesystem::remove(choiceFile(dataFolder), error);
    if (error) return Failure{fileProblem("delete", choiceFile(dataFolder), error)};
  } else {
    nlohmann::ordered_json choice;
    choice["folder"] = utf8FromPath(folder);
    if (auto written = writeAtomic(choiceFile(dataFolder), choice.dump()); !written) return Failure{written.error()};
  }
  return folder;
}
