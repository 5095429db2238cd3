/*
 * Reads whole files and replaces them through a temporary sibling, with read problems worded by
 * fileProblem. A missing file is an empty optional inside a successful Result, so callers must
 * test both layers.
 */
#include "files.hpp"

#include <cerrno>
#include <fstream>

#include "paths.hpp"
#include "platform.hpp"

Result<std::optional<std::string>> readFile(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  // Tested before `error`, which may be set for a missing file too.
  if (status.type() == std::filesystem::file_type::not_found) return std::optional<std::string>{};
  if (error) return Failure{fileProblem("read", file, error)};
  if (std::filesystem::is_directory(status)) {
    return Failure{fileProblem("read", file, std::make_error_code(std::errc::is_a_directory))};
  }

  // The stream gives no cause for a failed open, so errno is cleared here and read afterwards,
  // with EACCES standing in if it is still zero.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    const int reason = errno != 0 ? errno : EACCES;
    return Failure{fileProblem("read", file, std::error_code(reason, std::generic_category()))};
  }
  // One read of the size the file had a moment ago, then whatever it has grown by since.
  std::string content;
  const auto size = std::filesystem::file_size(file, error);
  if (!error) {
    content.resize(static_cast<std::size_t>(size));
    in.read(content.data(), static_cast<std::streamsize>(size));
    content.resize(static_cast<std::size_t>(in.gcount()));
  }
  // A short read sets failbit and skips this. After a full read it adds later growth; if the size
  // lookup failed, it reads everything.
  if (in) content.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return Failure{fileProblem("read", file, std::make_error_code(std::errc::io_error))};
  return std::optional<std::string>(std::move(content));
}

Status writeAtomic(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  // A failure here returns before the rename, leaving `file` as it was.
  if (auto written = platform::writeFlushed(temporary, bytes); !written) return written;
  return platform::replaceFile(temporary, file);
}

std::string fileProblem(std::string_view doing, const std::filesystem::path& file,
                        const std::error_code& error) {
  return "Vestrolande could not " + std::string(doing) + " " + utf8FromPath(file) + ": " +
         error.message() + ".";
}
