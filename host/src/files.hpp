#pragma once
// Reading and writing the files of the data folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"

// The whole content of `file`; nothing when it does not exist; a failure for any other problem.
Result<std::optional<std::string>> readFile(const std::filesystem::path& file);

// Replaces `file` with `bytes` so that it is never seen half written: the bytes go to
// `<file>.tmp`, are flushed to the disk, and the temporary file is renamed over `file`.
Status writeAtomic(const std::filesystem::path& file, std::string_view bytes);

// The names of the entries of `folder`, in ascending byte order; those listed before a failure,
// possibly none, when it cannot be listed.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// A sentence for the user about a file operation that failed.
std::string fileProblem(std::string_view doing, const std::filesystem::path& file,
                        const std::error_code& error);
