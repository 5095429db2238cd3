// The platform layer on Linux and other POSIX systems.

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "embedded.hpp"
#include "files.hpp"
#include "paths.hpp"
#include "platform.hpp"
#include "shortcut_script.hpp"

// POSIX leaves this declaration to the program; spawnQuietly passes it on so that children inherit
// the host's environment.
extern char** environ;

// Linux paths are bytes, which the host keeps as UTF-8.
std::filesystem::path pathFromUtf8(std::string_view text) { return std::filesystem::path(std::string(text)); }

std::string utf8FromPath(const std::filesystem::path& path) { return path.native(); }

namespace platform {
namespace {

// Call this straight after the failing call, since a later one, even close, may overwrite errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

// An unset variable and an empty one look the same to callers.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string{} : std::string(value);
}

// The folders of $PATH, in order.
std::vector<std::filesystem::path> searchPath() {
  std::vector<std::filesystem::path> folders;
  const std::string path = environment("PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    // The end of the text acts as a last colon. For /bin::/usr/bin, 14 characters long, the pieces
    // are 0 to 4, an empty one at 5, and 6 to 14; start then becomes 15 and the loop ends.
    const std::size_t end = std::min(path.find(':', start), path.size());
    // By shell convention an empty entry means the current folder; skipping it keeps programs
    // there from being picked up.
    if (end > start) folders.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

std::optional<std::filesystem::path> findProgram(const std::string& name) {
  for (const auto& folder : searchPath()) {
    if (isLaunchable(folder / name)) return folder / name;
  }
  return std::nullopt;
}

// Owns the duty to reap one child. The mutex guards reaped_, which records whether pid_ still
// belongs to that child. Destroying the object neither ends nor reaps the process, so someone has
// to call waitForExit.
class PosixProcess final : public Process {
 public:
  explicit PosixProcess(pid_t pid) : pid_(pid) {}

  void waitForExit() override {
    // Wait without reaping first, so that kill() can never hit a process id the system has
    // already handed to someone else.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    // The lock is taken only once the child has ended, so a long wait never holds up kill(), and
    // the waitpid below returns without delay.
    const std::lock_guard lock(mutex_);
    // Another waiter may have reaped the child in the meantime; its id must not be waited for
    // again.
    if (reaped_) return;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
  }

  void kill() override {
    const std::lock_guard lock(mutex_);
    // Until it is reaped, an ended child remains a zombie that keeps its id, so the signal reaches
    // that child or has no effect.
    if (!reaped_) ::kill(pid_, SIGKILL);
  }

 private:
  pid_t pid_;
  std::mutex mutex_;
  bool reaped_ = false;
};

// Starts a program found by path, with its standard streams on /dev/null so its chatter never
// mixes into the host's own output.
Result<pid_t> spawnQuietly(const std::filesystem::path& program, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  const std::string file = program.string();
  std::vector<std::string> arguments{file};
  arguments.insert(arguments.end(), args.begin(), args.end());
  // These pointers lead into the strings of arguments, which must stay unchanged until the spawn
  // call returns. The list starts with the program itself and ends with a null, as exec requires.
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // The error number is the return value, not errno, so lastError() would be wrong here. A name
  // containing a slash is run as given, without a search of $PATH.
  const int error = posix_spawnp(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return Failure{std::error_code(error, std::generic_category()).message()};
  return pid;
}

// The dialog programs tried for a start-up failure, each with the arguments that show a message.
std::optional<std::vector<std::string>> dialogCommand(const std::string& message) {
  // With neither an X11 nor a Wayland display no dialog can appear, and showFatal makes do with
  // standard error.
  if (environment("DISPLAY").empty() && environment("WAYLAND_DISPLAY").empty()) return std::nullopt;
  if (const auto zenity = findProgram("zenity")) {
    // Without --no-markup, zenity would read characters such as & and < in the message as markup.
    return std::vector<std::string>{zenity->string(), "--error", "--no-markup", "--title=Vestrolande", "--text=" + message};
  }
  if (const auto kdialog = findProgram("kdialog")) {
    return std::vector<std::string>{kdialog->string(), "--title", "Vestrolande", "--error", message};
  }
  if (const auto xmessage = findProgram("xmessage")) {
    return std::vector<std::string>{xmessage->string(), "-center", message};
  }
  return std::nullopt;
}

}  // namespace

std::string_view name() { return "linux"; }

std::vector<std::string> commandLine(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

Result<std::filesystem::path> defaultDataFolder() {
  // A relative $XDG_CONFIG_HOME is invalid by its own rules and is passed over.
  const std::string configHome = environment("XDG_CONFIG_HOME");
  if (!configHome.empty() && configHome.front() == '/') return pathFromUtf8(configHome) / "Vestrolande";
  const std::string home = environment("HOME");
  if (!home.empty()) return pathFromUtf8(home) / ".config" / "Vestrolande";
  return Failure{"neither $XDG_CONFIG_HOME nor $HOME is set. Set one of them, or start Vestrolande with -data <folder>."};
}

Status createPrivateFolders(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const auto& part : folder) {
    // Builds the path up one part at a time: for /home/u/w it skips the root, then tries /home,
    // /home/u and /home/u/w. A trailing slash yields an empty last part, which is skipped too.
    partial /= part;
    if (part == partial.root_path() || part.empty()) continue;
    // Trying mkdir first, instead of testing for the folder, leaves no gap in which another
    // process could create it. The 0700 mode applies to new folders only; existing ones keep
    // theirs.
    if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) {
      // EEXIST also covers plain files, hence the second test; it follows links, so a link to a
      // folder is accepted.
      if (std::filesystem::is_directory(partial)) continue;
      return Failure{utf8FromPath(partial) + " exists and is not a folder."};
    }
    return Failure{"Could not create " + utf8FromPath(partial) + ": " + lastError().message() + "."};
  }
  return success();
}

Result<std::string> readWhole(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return Failure{fileProblem("read", file, lastError())};
  // One read of the size the file has now, then whatever it has grown by since.
  std::string content;
  struct stat info {};
  if (::fstat(descriptor, &info) == 0 && info.st_size > 0) content.reserve(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == content.size()) content.resize(std::max<std::size_t>(content.capacity(), filled + 65536));
    const ssize_t count = ::read(descriptor, content.data() + filled, content.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const auto error = lastError();
      ::close(descriptor);
      return Failure{fileProblem("read", file, error)};
    }
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  ::close(descriptor);
  content.resize(filled);
  return content;
}

Status writeFlushed(const std::filesystem::path& file, std::string_view bytes) {
  // Opening empties an existing file at once, so content that must survive a failed write belongs
  // in another file, moved into place with replaceFile. The 0600 mode counts only when the file is
  // created.
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) return Failure{fileProblem("write", file, lastError())};
  std::size_t written = 0;
  while (written < bytes.size()) {
    // A write may take only part of the bytes; the next round goes on from where it stopped.
    const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      // Saved before close, which may change errno.
      const auto error = lastError();
      ::close(descriptor);
      return Failure{fileProblem("write", file, error)};
    }
    written += static_cast<std::size_t>(count);
  }
  if (::fsync(descriptor) != 0) {
    const auto error = lastError();
    ::close(descriptor);
    return Failure{fileProblem("write", file, error)};
  }
  // Some file systems report a write error only on closing, so this result counts as well.
  if (::close(descriptor) != 0) return Failure{fileProblem("write", file, lastError())};
  return success();
}

Status replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Within one file system the rename is atomic, so a reader sees either the old file or the new
  // one. Across file systems it fails, so both paths have to be on the same one.
  if (::rename(from.c_str(), to.c_str()) != 0) return Failure{fileProblem("replace", to, lastError())};
  // The rename itself reaches the disk only with its folder; without this a power cut could
  // bring back the old file after the host reported the new one saved.
  const auto folder = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place here, so a folder that cannot be opened or flushed does not
  // turn the result into a failure.
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
  return success();
}

Status secureRandom(std::span<unsigned char> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    // May deliver fewer bytes than asked, so the loop continues behind those already filled. On
    // failure the buffer may be partly filled and must not be used.
    const ssize_t count = ::getrandom(out.data() + filled, out.size() - filled, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return Failure{"no secure random numbers are available: " + lastError().message() + "."};
    filled += static_cast<std::size_t>(count);
  }
  return success();
}

int currentProcessId() { return static_cast<int>(::getpid()); }

std::chrono::sys_seconds localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  const std::chrono::year_month_day date{std::chrono::year(local.tm_year + 1900),
                                         std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                         std::chrono::day(static_cast<unsigned>(local.tm_mday))};
  return std::chrono::sys_days(date) + std::chrono::hours(local.tm_hour) + std::chrono::minutes(local.tm_min) +
         std::chrono::seconds(std::min(local.tm_sec, 59));  // a leap second counts as the one before
}

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // Photos travel as data URLs of a few hundred kilobytes to a few megabytes; blocks up to
  // this size come from the heap and stay there when freed, so at most this much sits idle.
  constexpr int kReusedBytes = 4 * 1024 * 1024;
  // Both settings are needed: the first takes blocks below 4194304 bytes from the heap instead of
  // mapping each one, and the second keeps free space at the heap's top from being returned before
  // it exceeds that size.
  mallopt(M_MMAP_THRESHOLD, kReusedBytes);
  mallopt(M_TRIM_THRESHOLD, kReusedBytes);
#endif
}

Result<std::filesystem::path> executablePath() {
  std::error_code error;
  // Linux offers the running program under this link; canonical follows it to the real file.
  auto path = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return Failure{"Vestrolande could not find its own program file: " + error.message() + "."};
  return path;
}

void showFatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  const auto command = dialogCommand(message);
  if (!command) return;
  const auto started = spawnQuietly(command->front(), {command->begin() + 1, command->end()});
  if (!started) return;
  PosixProcess(started.value()).waitForExit();
}

Result<std::unique_ptr<Process>> startHidden(const std::filesystem::path& program,
                                             const std::vector<std::string>& args) {
  const auto started = spawnQuietly(program, args);
  if (!started) return Failure{started.error()};
  // The caller now holds the only handle to the child and has to wait on it, or it stays a zombie
  // after it ends.
  return std::unique_ptr<Process>(std::make_unique<PosixProcess>(started.value()));
}

BrowserSearch browserSearch() {
  return {searchPath(),
          {"microsoft-edge", "microsoft-edge-stable", "google-chrome", "google-chrome-stable", "brave-browser",
           "brave-browser-stable", "chromium", "chromium-browser"}};
}

bool isLaunchable(const std::filesystem::path& file) {
  struct stat info {};
  // Folders often carry the execute bit too, where it means permission to enter, so the regular
  // file test is needed beside it. Links are followed.
  return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

Status openDefault(const std::string& url) {
  const auto opener = findProgram("xdg-open");
  if (!opener) return Failure{"xdg-open was not found; install xdg-utils to open links."};
  // The address travels as a single argument with no shell in between, so characters such as & and
  // ; in it have no special effect.
  const auto started = spawnQuietly(*opener, {url});
  if (!started) return Failure{"Could not start xdg-open: " + started.error()};
  // Reaped in the background so it leaves no zombie behind.
  std::thread([pid = started.value()] { PosixProcess(pid).waitForExit(); }).detach();
  return success();
}

Result<std::optional<std::filesystem::path>> pickFolder(const std::filesystem::path&) {
  return Failure{"A folder dialog is not available here: type the folder's full path instead."};
}

Result<std::string> addShortcut() {
  const auto target = executablePath();
  if (!target) return Failure{target.error()};

  const std::string dataHome = environment("XDG_DATA_HOME");
  std::filesystem::path applications;
  // As with the data folder, a relative value is passed over in favour of $HOME.
  if (!dataHome.empty() && dataHome.front() == '/') {
    applications = pathFromUtf8(dataHome) / "applications";
  } else if (const std::string home = environment("HOME"); !home.empty()) {
    applications = pathFromUtf8(home) / ".local" / "share" / "applications";
  } else {
    return Failure{"Could not create the shortcut: neither $XDG_DATA_HOME nor $HOME is set."};
  }
  std::error_code error;
  std::filesystem::create_directories(applications, error);
  if (error) return Failure{"Could not create the shortcut: " + error.message() + "."};

  std::string iconFile;
  // The icon is optional, but if there is one it is written before the entry that names it, and a
  // failed write ends the attempt.
  if (const auto icon = findEmbedded("assets/vestrolande-icon.png")) {
    const auto iconPath = applications / "vestrolande.png";
    if (auto written = writeAtomic(iconPath, *icon); !written) return Failure{"Could not create the shortcut: " + written.error()};
    iconFile = utf8FromPath(iconPath);
  }
  // The entry holds the program's resolved path as it is now, so after the program moves the
  // shortcut has to be added again; the fixed file name means that replaces the old entry.
  const auto entry = desktopEntry(utf8FromPath(*target), iconFile);
  if (auto written = writeAtomic(applications / "vestrolande.desktop", entry); !written) {
    return Failure{"Could not create the shortcut: " + written.error()};
  }
  return std::string("application menu");
}

}  // namespace platform
