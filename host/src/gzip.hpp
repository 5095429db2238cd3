#pragma once
// The embedded files are kept gzip-compressed; this gives their bytes back for the clients and
// uses that need them whole.

#include <optional>
#include <string>
#include <string_view>

// The content of one gzip member; nothing when `compressed` is not a whole, intact member.
std::optional<std::string> gunzip(std::string_view compressed);
