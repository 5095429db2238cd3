#pragma once
// Finding a Chromium-family browser and the switches that open the app in a window of its own.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The first candidate found: each candidate in its order of preference is tried in every base
// folder in order, so a preferred browser anywhere wins over a later one.
std::optional<std::filesystem::path> findFirstLaunchable(
    const std::vector<std::filesystem::path>& candidates, const std::vector<std::filesystem::path>& baseFolders,
    const std::function<bool(const std::filesystem::path&)>& isLaunchable);

// The eight window switches for `address`, with the window's browser profile in the data folder.
std::vector<std::string> appArgs(const std::string& address, const std::filesystem::path& dataFolder);
