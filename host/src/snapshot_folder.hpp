#pragma once
// Where snapshots are kept: backups/ in the data folder, or a folder the user chose (another
// drive, a folder their own cloud client syncs), which the data folder's choice file records.

#include <filesystem>
#include <string_view>

#include "result.hpp"

// The folder in use: the one the choice file names, else backups/ in the data folder.
std::filesystem::path snapshotFolderInUse(const std::filesystem::path& dataFolder);

// Creates the folder's snapshots/ and photos/ where they are missing.
Status prepareSnapshotFolder(const std::filesystem::path& folder);

// Makes `chosen` (a full folder path, or empty for the default) the folder in use once a file
// could be written there, and gives the folder in use: a folder of Vestrolande's own inside the
// chosen one, unless the chosen one is such a folder already. A folder that cannot be written
// gets a message naming it, and the folder in use stays as it was.
Result<std::filesystem::path> chooseSnapshotFolder(const std::filesystem::path& dataFolder, std::string_view chosen);
