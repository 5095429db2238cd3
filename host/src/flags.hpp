#pragma once
// The host's command line: `-serve` and `-data`, in the conventional long-flag syntax.

#include <string>
#include <vector>

struct Flags {
  bool serve = false;
  std::string data;
};

struct FlagsOutcome {
  enum class Kind { Run, Help, Invalid };
  Kind kind = Kind::Run;
  Flags flags;
  std::string complaint;  // for Invalid: what was wrong, one line
};

// Parses the arguments after the program's name. Parsing stops at the first argument that is
// not a flag; the rest are ignored.
FlagsOutcome parseFlags(const std::vector<std::string>& args);

// The listing printed for -h and after a complaint: the program's name, then each flag with
// its kind and usage text.
std::string usageText(const std::string& programName);
