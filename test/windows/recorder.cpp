// A stand-in the Wine tests put where the host looks for a browser, PowerShell or rundll32. It
// appends what it was started with (program, folder, arguments, start-up show state, and the
// folders named by the environment that the host reads) to a record file, as one JSON line in UTF-8, then behaves as
// told by its environment:
//   VESTROLANDE_RECORD          the record file (a Windows path)
//   VESTROLANDE_RECORD_STDOUT   text to write to standard output
//   VESTROLANDE_RECORD_STDERR   text to write to standard error
//   VESTROLANDE_RECORD_LIFE_MS  how long to run before ending
//   VESTROLANDE_RECORD_STATUS   the exit status
//   VESTROLANDE_RECORD_HOLD     a file to keep open for reading meanwhile, as the C runtime opens
//                               files (others may read and write it, but not delete or replace it)
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring environment(const wchar_t* name) {
  wchar_t value[32768];
  const DWORD size = GetEnvironmentVariableW(name, value, 32768);
  return size > 0 && size < 32768 ? std::wstring(value, size) : std::wstring();
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void writeAll(HANDLE handle, const std::string& bytes) {
  DWORD written = 0;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && !bytes.empty()) {
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  wchar_t program[32768];
  const DWORD programLength = GetModuleFileNameW(nullptr, program, 32768);
  wchar_t folder[32768];
  const DWORD folderLength = GetCurrentDirectoryW(32768, folder);

  std::string line = "{\"program\":" + jsonString(utf8(std::wstring(program, programLength))) +
                     ",\"cwd\":" + jsonString(utf8(std::wstring(folder, folderLength))) + ",\"args\":[";
  for (int i = 1; i < count; ++i) line += (i > 1 ? "," : "") + jsonString(utf8(argv[i]));
  // Where this Windows keeps the folders the host looks in, so tests can place files there.
  line += "],\"env\":{";
  const wchar_t* names[] = {L"APPDATA", L"LocalAppData", L"ProgramFiles", L"ProgramFiles(x86)"};
  for (const wchar_t* name : names) {
    line += (name == names[0] ? "" : ",") + jsonString(utf8(name)) + ":" + jsonString(utf8(environment(name)));
  }
  // How it was asked to show itself: the start-up flags and show state.
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  GetStartupInfoW(&startup);
  line += "},\"startupFlags\":" + std::to_string(startup.dwFlags) + ",\"showWindow\":" + std::to_string(startup.wShowWindow) + "}\n";

  const std::wstring hold = environment(L"VESTROLANDE_RECORD_HOLD");
  if (!hold.empty()) {
    CreateFileW(hold.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                FILE_ATTRIBUTE_NORMAL, nullptr);  // closed when the program ends
  }

  const std::wstring record = environment(L"VESTROLANDE_RECORD");
  if (!record.empty()) {
    HANDLE file = CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    writeAll(file, line);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  writeAll(GetStdHandle(STD_OUTPUT_HANDLE), utf8(environment(L"VESTROLANDE_RECORD_STDOUT")));
  writeAll(GetStdHandle(STD_ERROR_HANDLE), utf8(environment(L"VESTROLANDE_RECORD_STDERR")));
  const std::wstring life = environment(L"VESTROLANDE_RECORD_LIFE_MS");
  if (!life.empty()) Sleep(static_cast<DWORD>(std::stoul(life)));
  const std::wstring status = environment(L"VESTROLANDE_RECORD_STATUS");
  return status.empty() ? 0 : std::stoi(status);
}
