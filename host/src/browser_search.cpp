/*
 * Joins candidate paths to base folders until the caller's predicate accepts one, and builds the
 * switches for an app window with its own browser profile.
 */
#include "browser_search.hpp"

#include "paths.hpp"
#include "settings.hpp"

std::optional<std::filesystem::path> findFirstLaunchable(
    const std::vector<std::filesystem::path>& candidates, const std::vector<std::filesystem::path>& baseFolders,
    const std::function<bool(const std::filesystem::path&)>& isLaunchable) {
  for (const auto& candidate : candidates) {
    for (const auto& base : baseFolders) {
      // Joining to an empty base would leave a relative candidate relative, to be looked up from
      // the current directory.
      if (base.empty()) continue;
      const auto path = base / candidate;
      if (isLaunchable(path)) return path;
    }
  }
  return std::nullopt;
}

std::vector<std::string> appArgs(const std::string& address, const std::filesystem::path& dataFolder) {
  return {
      "--app=" + address,
      "--user-data-dir=" + utf8FromPath(dataFolder / pathFromUtf8(settings::kWindowProfileFolder)),
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-mode",
      "--disable-sync",
      "--disable-features=Translate,msEdgeStartupBoost",
      "--window-size=1360,900",
  };
}
