#pragma once
// The instance record in instance.json, and the check for an instance that already runs.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct InstanceRecord {
  std::uint16_t port = 0;
  std::string token;
  std::int64_t pid = 0;
};

// {"port":…,"token":"…","pid":…} with no white space.
std::string formatInstanceRecord(const InstanceRecord& record);

// Other keys are ignored and missing ones read as zero or empty; nothing when the text does
// not parse as such an object.
std::optional<InstanceRecord> parseInstanceRecord(std::string_view text);

// The port of the instance recorded in `instanceFile` when it answers a ping with its token
// within two seconds; nothing when no instance runs there.
std::optional<std::uint16_t> runningInstance(const std::filesystem::path& instanceFile);
