#include "files.hpp"

#include <algorithm>

#include "paths.hpp"
#include "platform.hpp"

Result<std::optional<std::string>> readFile(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return std::optional<std::string>{};
  if (error) return Failure{fileProblem("read", file, error)};
  if (std::filesystem::is_directory(status)) {
    return Failure{fileProblem("read", file, std::make_error_code(std::errc::is_a_directory))};
  }

  auto content = platform::readWhole(file);
  if (!content) return Failure{content.error()};
  return std::optional<std::string>(std::move(content).value());
}

Status writeAtomic(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path temporary = pathFromUtf8(utf8FromPath(file) + ".tmp");
  if (auto written = platform::writeFlushed(temporary, bytes); !written) return written;
  return platform::replaceFile(temporary, file);
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    names.push_back(utf8FromPath(entry->path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string fileProblem(std::string_view doing, const std::filesystem::path& file,
                        const std::error_code& error) {
  return "Vestrolande could not " + std::string(doing) + " " + utf8FromPath(file) + ": " +
         error.message() + ".";
}
