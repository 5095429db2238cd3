// The host's flags: any argument list parses to an outcome, flags written in any of their
// spellings read back as they were, and nothing after the end of the flags changes the outcome.
#include "flags.hpp"
#include "fuzz_support.hpp"

namespace {

bool same(const FlagsOutcome& a, const FlagsOutcome& b) {
  return a.kind == b.kind && a.flags.serve == b.flags.serve && a.flags.data == b.flags.data &&
         a.complaint == b.complaint;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args = splitAtNul(asText(data, size));
  const FlagsOutcome outcome = parseFlags(args);
  if (outcome.kind == FlagsOutcome::Kind::Invalid) require(!outcome.complaint.empty(), "a refusal says why");
  if (outcome.kind == FlagsOutcome::Kind::Run) {
    std::vector<std::string> more = args;
    more.insert(more.end(), {"--", "-undefined", "-h"});
    require(same(parseFlags(more), outcome), "arguments after -- change nothing");
  }

  // The first part as a data folder, in each spelling, with -serve on or off.
  const std::string& folder = args[0];
  const bool serve = size % 2 == 1;
  const std::vector<std::vector<std::string>> spellings = {
      {"-data", folder, serve ? "-serve" : "-serve=false"},
      {"--data=" + folder, serve ? "--serve=true" : "--serve=0"},
      {serve ? "-serve=T" : "-serve=F", "--data", folder, "word", "-h"},
  };
  for (const auto& spelling : spellings) {
    const FlagsOutcome read = parseFlags(spelling);
    require(read.kind == FlagsOutcome::Kind::Run && read.flags.data == folder && read.flags.serve == serve,
            "written flags read back", folder);
  }
  return 0;
}
