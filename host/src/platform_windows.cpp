// The platform layer on Windows. Text is UTF-8 inside the host and crosses every system call as
// UTF-16, through the W functions only, so no path, argument or message ever passes through the
// ANSI code page.

#include <windows.h>
#include <bcrypt.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <cstdio>
#include <system_error>

#include "files.hpp"
#include "paths.hpp"
#include "platform.hpp"
#include "shortcut_script.hpp"
#include "windows_command_line.hpp"

namespace {

std::wstring wideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

// Through the system's own conversion: the standard library's would bring in its whole locale
// machinery, a fifth of the executable.
std::filesystem::path pathFromUtf8(std::string_view text) { return std::filesystem::path(wideFromUtf8(text)); }

std::string utf8FromPath(const std::filesystem::path& path) { return utf8FromWide(path.native()); }

namespace platform {
namespace {

std::wstring wide(std::string_view text) { return wideFromUtf8(text); }

std::string utf8(std::wstring_view text) { return utf8FromWide(text); }

// Bytes another program wrote: UTF-8 when they read as such (plain ASCII does), else text in the
// console's code page, which is what Windows PowerShell writes to a pipe.
std::string utf8FromProgramOutput(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int count = static_cast<int>(bytes.size());
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), count, nullptr, 0) > 0) {
    return std::string(bytes);
  }
  const int size = MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), count, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), count, text.data(), size);
  return utf8(text);
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\v\f");
  return std::string(text.substr(first, last - first + 1));
}

// Windows error codes with the system's own wording, in UTF-16 converted to UTF-8; the sentence
// they end up in supplies the final full stop.
class WindowsErrorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }
  std::string message(int code) const override {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer != nullptr) text = trimmed(utf8(std::wstring_view(buffer, length)));
    LocalFree(buffer);
    while (!text.empty() && text.back() == '.') text.pop_back();
    if (text.empty()) text = "Windows error " + std::to_string(static_cast<unsigned long>(code));
    return text;
  }
};

std::error_code windowsError(DWORD code) {
  static const WindowsErrorCategory category;
  return {static_cast<int>(code), category};
}

std::error_code lastError() { return windowsError(GetLastError()); }

std::wstring environment(const wchar_t* name) {
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD size = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (size == 0) return {};
    if (size < value.size()) {
      value.resize(size);
      return value;
    }
    value.resize(size);  // too small: size is the length needed, with the final null
  }
}

std::filesystem::path widePath(const std::wstring& text) { return std::filesystem::path(text); }

bool isFolder(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The first `<folder>\<name>.exe` among the folders of %PATH%, in order. Neither the current
// folder nor the program's own folder is searched, so a planted file there is never started.
std::optional<std::filesystem::path> findOnSearchPath(const std::wstring& name) {
  const std::wstring path = environment(L"PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(L';', start), path.size());
    std::wstring folder = path.substr(start, end - start);
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') folder = folder.substr(1, folder.size() - 2);
    if (!folder.empty()) {
      const auto candidate = widePath(folder) / (name + L".exe");
      if (isLaunchable(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

class WindowsProcess final : public Process {
 public:
  explicit WindowsProcess(HANDLE process) : process_(process) {}
  ~WindowsProcess() override { CloseHandle(process_); }
  WindowsProcess(const WindowsProcess&) = delete;
  WindowsProcess& operator=(const WindowsProcess&) = delete;

  void waitForExit() override { WaitForSingleObject(process_, INFINITE); }

  // The open handle keeps the process's id from going to another process, so this is safe at
  // any moment, also while another thread waits; on a process that has ended it does nothing.
  void kill() override { TerminateProcess(process_, 1); }

  HANDLE handle() const { return process_; }

 private:
  HANDLE process_;
};

// Starts `program` with `args`, hidden: the start-up show state SW_HIDE and no console window.
// With `output`, the program's standard output and error go to it and its input reads nothing;
// only those handles are inherited, never any other the host holds.
Result<std::unique_ptr<WindowsProcess>> startProcess(const std::filesystem::path& program,
                                                     const std::vector<std::string>& args, HANDLE output) {
  std::wstring commandLine = wide(windowsCommandLine(utf8FromPath(program), args));

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW;
  startup.StartupInfo.wShowWindow = SW_HIDE;
  DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT;

  HANDLE nothing = INVALID_HANDLE_VALUE;
  std::vector<char> attributeStorage;
  HANDLE inherited[2] = {};
  if (output != nullptr) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                          nullptr);
    if (nothing == INVALID_HANDLE_VALUE) return Failure{lastError().message()};
    startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nothing;
    startup.StartupInfo.hStdOutput = output;
    startup.StartupInfo.hStdError = output;

    inherited[0] = nothing;
    inherited[1] = output;
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    attributeStorage.resize(size);
    startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeStorage.data());
    if (!InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size) ||
        !UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                   sizeof(inherited), nullptr, nullptr)) {
      const auto error = lastError();
      CloseHandle(nothing);
      return Failure{error.message()};
    }
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }

  PROCESS_INFORMATION started{};
  const BOOL ok = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, output != nullptr, flags,
                                 nullptr, nullptr, &startup.StartupInfo, &started);
  const auto error = lastError();
  if (startup.lpAttributeList != nullptr) DeleteProcThreadAttributeList(startup.lpAttributeList);
  if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
  if (!ok) return Failure{error.message()};
  CloseHandle(started.hThread);
  return std::make_unique<WindowsProcess>(started.hProcess);
}

// Runs `program` to its end and collects what it wrote to its standard output and error.
struct Finished {
  DWORD status;
  std::string output;
};
Result<Finished> runCollectingOutput(const std::filesystem::path& program, const std::vector<std::string>& args) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!CreatePipe(&reading, &writing, &inheritable, 0)) return Failure{lastError().message()};
  SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
  auto started = startProcess(program, args, writing);
  // Only the child holds the writing end now, so reading ends when the child is done.
  CloseHandle(writing);
  if (!started) {
    CloseHandle(reading);
    return Failure{started.error()};
  }
  std::string output;
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(reading, buffer, sizeof(buffer), &count, nullptr) && count > 0) output.append(buffer, count);
  CloseHandle(reading);

  const auto& process = started.value();
  process->waitForExit();
  DWORD status = 1;
  GetExitCodeProcess(process->handle(), &status);
  return Finished{status, utf8FromProgramOutput(output)};
}

// Strips the \\?\ that GetFinalPathNameByHandleW puts before a path, so that the shortcut names
// the program as the user knows it.
std::wstring withoutVerbatimPrefix(std::wstring path) {
  if (path.starts_with(LR"(\\?\UNC\)")) return LR"(\\)" + path.substr(8);
  if (path.starts_with(LR"(\\?\)")) return path.substr(4);
  return path;
}

std::optional<std::wstring> finalPath(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring resolved(MAX_PATH, L'\0');
  DWORD size = GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
  if (size >= resolved.size()) {
    resolved.resize(size);
    size = GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
  }
  CloseHandle(file);
  if (size == 0 || size >= resolved.size()) return std::nullopt;
  resolved.resize(size);
  return withoutVerbatimPrefix(std::move(resolved));
}

// A COM interface pointer, released when it goes.
template <class Interface>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  Interface** out() { return &pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// COM for the calling thread while it lives; a request thread sets it up for one dialog.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

// An invisible window that stays above others, to own a dialog: the host's own window is the
// browser's, in another process, so without it the dialog could open behind that window. It
// sits at the middle of the window in front (the browser's, whose page asked), where a dialog
// centres itself on its owner.
class TopmostOwner {
 public:
  TopmostOwner() {
    RECT front{};
    const HWND foreground = GetForegroundWindow();
    const bool placed = foreground != nullptr && GetWindowRect(foreground, &front);
    const int x = placed ? (front.left + front.right) / 2 : CW_USEDEFAULT;
    const int y = placed ? (front.top + front.bottom) / 2 : CW_USEDEFAULT;
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"STATIC", L"Vestrolande", WS_POPUP, x, y, 0, 0,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window_ != nullptr) SetForegroundWindow(window_);
  }
  ~TopmostOwner() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  TopmostOwner(const TopmostOwner&) = delete;
  TopmostOwner& operator=(const TopmostOwner&) = delete;
  HWND window() const { return window_; }

 private:
  HWND window_ = nullptr;
};

std::string comProblem(HRESULT result) {
  return "The folder dialog could not be shown: " + windowsError(static_cast<DWORD>(result)).message() + ".";
}

}  // namespace

std::string_view name() { return "windows"; }

std::vector<std::string> commandLine(int argc, char** argv) {
  // The C runtime's argv is in the ANSI code page, which cannot hold every file name; the
  // system's UTF-16 command line can.
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(utf8(arguments[i]));
  LocalFree(arguments);
  return out;
}

Result<std::filesystem::path> defaultDataFolder() {
  const std::wstring appData = environment(L"APPDATA");
  if (appData.empty()) return Failure{"%AppData% is not defined"};
  return widePath(appData) / L"Vestrolande";
}

Status createPrivateFolders(const std::filesystem::path& folder) {
  // Windows has no permission bits; a new folder takes the access rules of the one it is made
  // in, and the user's own profile folders are private to the user already.
  std::vector<std::filesystem::path> missing;
  for (auto path = folder; path.has_relative_path() && !isFolder(path); path = path.parent_path()) {
    missing.push_back(path);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (CreateDirectoryW(it->c_str(), nullptr)) continue;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS && isFolder(*it)) continue;
    if (code == ERROR_ALREADY_EXISTS) return Failure{utf8FromPath(*it) + " exists and is not a folder."};
    return Failure{"Could not create " + utf8FromPath(*it) + ": " + windowsError(code).message() + "."};
  }
  return success();
}

Result<std::string> readWhole(const std::filesystem::path& file) {
  // Shared for deletion too, so a save may rename a new file over this one while it is read.
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failure{fileProblem("read", file, lastError())};
  std::string content;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(handle, &size) && size.QuadPart > 0) content.reserve(static_cast<std::size_t>(size.QuadPart) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == content.size()) content.resize(std::max<std::size_t>(content.capacity(), filled + 65536));
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - filled, 1u << 30));
    DWORD count = 0;
    if (!ReadFile(handle, content.data() + filled, chunk, &count, nullptr)) {
      const auto error = lastError();
      CloseHandle(handle);
      return Failure{fileProblem("read", file, error)};
    }
    if (count == 0) break;
    filled += count;
  }
  CloseHandle(handle);
  content.resize(filled);
  return content;
}

Status writeFlushed(const std::filesystem::path& file, std::string_view bytes) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failure{fileProblem("write", file, lastError())};
  std::size_t written = 0;
  while (written < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
    DWORD count = 0;
    if (!WriteFile(handle, bytes.data() + written, chunk, &count, nullptr)) {
      const auto error = lastError();
      CloseHandle(handle);
      return Failure{fileProblem("write", file, error)};
    }
    written += count;
  }
  if (!FlushFileBuffers(handle)) {
    const auto error = lastError();
    CloseHandle(handle);
    return Failure{fileProblem("write", file, error)};
  }
  if (!CloseHandle(handle)) return Failure{fileProblem("write", file, lastError())};
  return success();
}

Status replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  // A reader of the old file (a load, a virus scanner, the search indexer) can hold it open for
  // a moment, and Windows refuses to replace an open file; such a refusal is tried again for
  // up to two seconds before it counts as a failure.
  DWORD code = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 40; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return success();
    code = GetLastError();
    if (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) break;
    Sleep(50);
  }
  return Failure{fileProblem("replace", to, windowsError(code))};
}

Status secureRandom(std::span<unsigned char> out) {
  const NTSTATUS status = BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) {
    char code[16];
    std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(status));
    return Failure{"the system's secure random number source failed (status " + std::string(code) +
                   "). Restart Windows, then open Vestrolande again."};
  }
  return success();
}

int currentProcessId() { return static_cast<int>(GetCurrentProcessId()); }

std::chrono::sys_seconds localNow() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  const std::chrono::year_month_day date{std::chrono::year(local.wYear), std::chrono::month(local.wMonth),
                                         std::chrono::day(local.wDay)};
  return std::chrono::sys_days(date) + std::chrono::hours(local.wHour) + std::chrono::minutes(local.wMinute) +
         std::chrono::seconds(local.wSecond);
}

// The Windows heap keeps its own policy for freed blocks; nothing is tuned there.
void keepFreedMemoryForReuse() {}

Result<std::filesystem::path> executablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (size == 0) return Failure{"Vestrolande could not find its own program file: " + lastError().message() + "."};
    if (size < path.size()) {
      path.resize(size);
      break;
    }
    path.resize(path.size() * 2);
  }
  // Links are resolved where the system can; otherwise the path as started serves.
  return widePath(finalPath(path).value_or(path));
}

void showFatal(const std::string& message) {
  // Standard error exists only when a caller redirected it; the message box is what a user sees.
  std::fprintf(stderr, "%s\n", message.c_str());
  MessageBoxW(nullptr, wide(message).c_str(), L"Vestrolande", MB_OK | MB_ICONERROR);
}

Result<std::unique_ptr<Process>> startHidden(const std::filesystem::path& program,
                                             const std::vector<std::string>& args) {
  auto started = startProcess(program, args, nullptr);
  if (!started) return Failure{started.error()};
  return std::unique_ptr<Process>(std::move(started).value());
}

BrowserSearch browserSearch() {
  BrowserSearch search;
  for (const wchar_t* variable : {L"ProgramFiles(x86)", L"ProgramFiles", L"LocalAppData"}) {
    const std::wstring folder = environment(variable);
    if (!folder.empty()) search.baseFolders.push_back(widePath(folder));
  }
  search.candidates = {
      LR"(Microsoft\Edge\Application\msedge.exe)",
      LR"(Google\Chrome\Application\chrome.exe)",
      LR"(BraveSoftware\Brave-Browser\Application\brave.exe)",
      LR"(Chromium\Application\chrome.exe)",
  };
  return search;
}

bool isLaunchable(const std::filesystem::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

Status openDefault(const std::string& url) {
  const auto opener = findOnSearchPath(L"rundll32");
  if (!opener) return Failure{"Could not open the link: rundll32.exe was not found on the search path."};
  auto started = startProcess(*opener, {"url.dll,FileProtocolHandler", url}, nullptr);
  if (!started) return Failure{"Could not open the link: rundll32.exe could not be started: " + started.error() + "."};
  // The handle closes here; the opener runs on by itself.
  return success();
}

Result<std::optional<std::filesystem::path>> pickFolder(const std::filesystem::path& start) {
  const ComApartment apartment;
  if (FAILED(apartment.result())) return Failure{comProblem(apartment.result())};
  Held<IFileOpenDialog> dialog;
  // The ids through __uuidof, which the headers define: the uuid library's named ones would bring
  // all its ids, some 90 kB.
  HRESULT result = CoCreateInstance(__uuidof(FileOpenDialog), nullptr, CLSCTX_INPROC_SERVER,
                                    __uuidof(IFileOpenDialog), reinterpret_cast<void**>(dialog.out()));
  if (FAILED(result)) return Failure{comProblem(result)};
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(L"Choose a folder for Vestrolande's snapshots");
  Held<IShellItem> opening;
  if (SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, __uuidof(IShellItem),
                                            reinterpret_cast<void**>(opening.out())))) {
    dialog->SetFolder(opening.get());
  }

  const TopmostOwner owner;
  result = dialog->Show(owner.window());
  if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::optional<std::filesystem::path>{};
  if (FAILED(result)) return Failure{comProblem(result)};
  Held<IShellItem> picked;
  if (result = dialog->GetResult(picked.out()); FAILED(result)) return Failure{comProblem(result)};
  wchar_t* path = nullptr;
  if (result = picked->GetDisplayName(SIGDN_FILESYSPATH, &path); FAILED(result)) return Failure{comProblem(result)};
  std::filesystem::path folder(path);
  CoTaskMemFree(path);
  return std::optional<std::filesystem::path>(std::move(folder));
}

Result<std::string> addShortcut() {
  const auto target = executablePath();
  if (!target) return Failure{target.error()};

  const std::wstring appData = environment(L"APPDATA");
  const auto programs = widePath(appData) / LR"(Microsoft\Windows\Start Menu\Programs)";
  if (appData.empty() || !isFolder(programs)) return Failure{"The Start menu folder was not found"};
  const auto shortcut = programs / L"Vestrolande.lnk";

  const std::string script =
      shortcutScript(utf8FromPath(shortcut), utf8FromPath(*target), utf8FromPath(target->parent_path()));
  const std::string failed = "Could not create the shortcut: ";
  const auto powerShell = findOnSearchPath(L"powershell");
  if (!powerShell) return Failure{failed + "Windows PowerShell (powershell.exe) was not found on the search path."};
  const auto run = runCollectingOutput(
      *powerShell, {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-Command", script});
  if (!run) return Failure{failed + "Windows PowerShell could not be started: " + run.error() + "."};
  if (run->status == 0) return std::string("Start menu");
  const std::string output = trimmed(run->output);
  if (output.empty()) return Failure{failed + "Windows PowerShell ended with status " + std::to_string(run->status) + "."};
  return Failure{failed + output};
}

}  // namespace platform
