#pragma once
// Everything that differs between operating systems, behind one small interface.
// platform_posix.cpp and platform_windows.cpp each implement all of it; nothing else
// in the host includes a system header.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"

namespace platform {

// The platform's name as the served page learns it ("windows", "linux").
std::string_view name();

// The program's name and arguments as UTF-8 (on Windows from the system's UTF-16 command
// line, since `argv` there is in the ANSI code page).
std::vector<std::string> commandLine(int argc, char** argv);

// The per-user folder that holds the wardrobe by default, or why there is none.
Result<std::filesystem::path> defaultDataFolder();

// Creates `folder` and every missing parent, owner-only where the system has permission bits.
Status createPrivateFolders(const std::filesystem::path& folder);

// The whole content of `file`, read in one go where its size allows.
Result<std::string> readWhole(const std::filesystem::path& file);

// Writes `bytes` to `file` (created owner-only, or truncated) and flushes them to the disk.
Status writeFlushed(const std::filesystem::path& file, std::string_view bytes);

// Renames `from` to `to`, replacing `to` when it exists.
Status replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Fills `out` from the system's cryptographically secure random source.
Status secureRandom(std::span<unsigned char> out);

int currentProcessId();

// The local wall-clock time, counted in seconds as if it were UTC (see snapshot_names.hpp).
std::chrono::sys_seconds localNow();

// Lets the allocator keep freed blocks of a few megabytes for the next request instead of
// returning them to the system at once, which made every photo answer fault its pages in anew.
void keepFreedMemoryForReuse();

// The running executable, with symbolic links resolved.
Result<std::filesystem::path> executablePath();

// Shows a start-up failure: in a dialog where one can be shown, and always on standard error.
void showFatal(const std::string& message);

// A process the host started. One thread may wait for it while another kills it.
class Process {
 public:
  virtual ~Process() = default;
  // Blocks until the process has ended.
  virtual void waitForExit() = 0;
  // Ends the process at once; harmless when it has already ended.
  virtual void kill() = 0;
};

// Starts `program` with `args` directly (no shell), without a window of its own, and
// without waiting for it.
Result<std::unique_ptr<Process>> startHidden(const std::filesystem::path& program,
                                             const std::vector<std::string>& args);

// Where browsers are looked for: candidate names in order of preference, each tried in
// every base folder in order.
struct BrowserSearch {
  std::vector<std::filesystem::path> baseFolders;
  std::vector<std::filesystem::path> candidates;
};
BrowserSearch browserSearch();

// Whether `file` can be started as a program: it exists, is no folder, and is executable
// where that is a permission.
bool isLaunchable(const std::filesystem::path& file);

// Hands `url` to the user's default browser; succeeds once the opener has started.
Status openDefault(const std::string& url);

// Lets the user pick a folder in the system's own folder dialog, opened at `start` when it
// exists: the folder picked, nothing when the user cancelled, or why no dialog can be shown.
Result<std::optional<std::filesystem::path>> pickFolder(const std::filesystem::path& start);

// Adds Vestrolande to the system's application menu; gives the menu's name for the user
// ("Start menu") or why it failed.
Result<std::string> addShortcut();

}  // namespace platform
