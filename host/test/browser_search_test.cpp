#include <gtest/gtest.h>

#include "browser_search.hpp"
#include "platform.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

// The Windows layout: program folders searched for each browser in its order of preference.
const std::vector<fs::path> kCandidates = {
    "Microsoft/Edge/Application/msedge.exe",
    "Google/Chrome/Application/chrome.exe",
    "BraveSoftware/Brave-Browser/Application/brave.exe",
    "Chromium/Application/chrome.exe",
};

// Each test gets a fresh fixture, and so its own root. root must stay declared before bases, whose
// initialiser reads its path.
class BrowserSearchTest : public testing::Test {
 protected:
  TempFolder root;
  std::vector<fs::path> bases{root.path() / "ProgramFiles(x86)", root.path() / "ProgramFiles",
                              root.path() / "LocalAppData"};

  // Puts a small script where the candidate would be and returns its path for comparing. The owner
  // gets full permissions, execution included, so the file can count as launchable.
  fs::path install(const fs::path& base, const fs::path& candidate) {
    const auto file = root.write((base / candidate).lexically_relative(root.path()).string(), "#!/bin/sh\n");
    fs::permissions(file, fs::perms::owner_all);
    return file;
  }

  std::optional<fs::path> find() { return findFirstLaunchable(kCandidates, bases, platform::isLaunchable); }
};

// Browser order comes before folder order, and among the two Edge copies the earlier folder wins.
TEST_F(BrowserSearchTest, APreferredBrowserInAnyFolderWins) {
  install(bases[1], kCandidates[1]);                      // Chrome under ProgramFiles
  const auto edge = install(bases[0], kCandidates[0]);    // Edge under ProgramFiles(x86)
  install(bases[2], kCandidates[0]);                      // and Edge again under LocalAppData
  EXPECT_EQ(find(), edge);
}

// find() searches the disk anew on each call, so every install can change the answer: Brave
// replaces Chromium because it stands earlier in kCandidates, although it was added later.
TEST_F(BrowserSearchTest, FallsThroughToLaterBrowsersAndFolders) {
  EXPECT_EQ(find(), std::nullopt);
  const auto chromium = install(bases[2], kCandidates[3]);
  EXPECT_EQ(find(), chromium);
  const auto brave = install(bases[2], kCandidates[2]);
  EXPECT_EQ(find(), brave);
}

// The folder has the preferred browser's exact path, so a check for mere existence would choose it
// over Chrome.
TEST_F(BrowserSearchTest, AFolderNamedLikeABrowserIsNotOne) {
  fs::create_directories(bases[0] / kCandidates[0]);
  const auto chrome = install(bases[1], kCandidates[1]);
  EXPECT_EQ(find(), chrome);
}

TEST_F(BrowserSearchTest, EmptyBaseFoldersAreSkipped) {
  const auto chrome = install(bases[1], kCandidates[1]);
  EXPECT_EQ(findFirstLaunchable(kCandidates, {fs::path(), bases[1]}, platform::isLaunchable), chrome);
}

// Comparing whole vectors fixes the order and number of switches as well as their text.
TEST(AppArgs, AreTheEightWindowSwitchesInOrder) {
  const auto args = appArgs("http://127.0.0.1:5000/", fs::path("/data/Vestrolande"));
  EXPECT_EQ(args, (std::vector<std::string>{
                      "--app=http://127.0.0.1:5000/",
                      "--user-data-dir=" + (fs::path("/data/Vestrolande") / "window").string(),
                      "--no-first-run",
                      "--no-default-browser-check",
                      "--disable-background-mode",
                      "--disable-sync",
                      "--disable-features=Translate,msEdgeStartupBoost",
                      "--window-size=1360,900",
                  }));
}

}  // namespace
