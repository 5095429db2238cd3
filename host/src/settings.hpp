#pragma once
// Fixed values of the host, in one place.

#include <array>
#include <chrono>
#include <cstddef>
#include <string_view>

namespace settings {

inline constexpr std::string_view kAppName = "Vestrolande";
inline constexpr std::string_view kVersion = "1.0.0";

// Links the page may hand to the default browser: https only, to exactly these hosts.
inline constexpr std::string_view kMakerSiteHost = "tarmolin.com";
inline constexpr std::string_view kWeatherSiteHost = "open-meteo.com";
inline constexpr std::array<std::string_view, 2> kAllowedLinkHosts = {kMakerSiteHost, kWeatherSiteHost};

// Request and document limits, in bytes.
inline constexpr std::size_t kRequestBodyLimit = 90'000'000;
inline constexpr std::size_t kWardrobeLimit = 50'000'000;
inline constexpr std::size_t kPhotoLimit = 60'000'000;

inline constexpr std::chrono::seconds kHeaderTimeLimit{10};
inline constexpr std::chrono::seconds kInstancePingTimeLimit{2};

// Lifetime rules of the watchdog.
inline constexpr std::chrono::seconds kWatchdogCycle{2};
inline constexpr std::chrono::seconds kGoodbyeGrace{6};
inline constexpr int kIdleCycleLimit = 120;
inline constexpr std::chrono::seconds kShortWindowLife{8};

// Names inside the data folder.
inline constexpr std::string_view kWardrobeFile = "wardrobe.json";
inline constexpr std::string_view kPreviousWardrobeFile = "wardrobe.previous.json";
inline constexpr std::string_view kInstanceFile = "instance.json";
inline constexpr std::string_view kPhotosFolder = "photos";
inline constexpr std::string_view kWindowProfileFolder = "window";

// Snapshots: <folder>/snapshots/<name>.json and <folder>/photos/, the folder being backups/ in the
// data folder unless the user chose one, which snapshot-folder.json in the data folder records.
// A chosen folder holds a folder of Vestrolande's own, so that pruning and "Delete all snapshots"
// never touch the user's own files there.
inline constexpr std::string_view kDefaultSnapshotFolder = "backups";
inline constexpr std::string_view kSnapshotFolderChoiceFile = "snapshot-folder.json";
inline constexpr std::string_view kOwnSnapshotFolder = "Vestrolande snapshots";
inline constexpr std::string_view kSnapshotFiles = "snapshots";
inline constexpr std::string_view kSnapshotPhotos = "photos";
// How many are kept: restic's --keep-daily 7 --keep-weekly 4 --keep-monthly 12.
inline constexpr int kDailySnapshotsKept = 7;
inline constexpr int kWeeklySnapshotsKept = 4;
inline constexpr int kMonthlySnapshotsKept = 12;

}  // namespace settings
