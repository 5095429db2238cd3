#pragma once
// Which links the page may hand to the default browser.

#include <optional>
#include <string>
#include <string_view>

// The link written out again (scheme in lower case) when it is an https address whose host,
// without the port, is exactly one of the allowed hosts; nothing otherwise.
std::optional<std::string> allowedLink(std::string_view url);
