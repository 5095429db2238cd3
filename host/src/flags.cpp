/*
 * Turns the argument list into a FlagsOutcome, left to right, with a later flag overwriting an
 * earlier one of the same name. Help and complaints return at once, so arguments after them are
 * not looked at.
 */
#include "flags.hpp"

#include <optional>
#include <string_view>

namespace {

std::optional<bool> parseBool(std::string_view text) {
  if (text == "1" || text == "t" || text == "T" || text == "true" || text == "TRUE" || text == "True") {
    return true;
  }
  if (text == "0" || text == "f" || text == "F" || text == "false" || text == "FALSE" || text == "False") {
    return false;
  }
  return std::nullopt;
}

// Starts from a fresh outcome, so flags parsed before the complaint are not carried along.
FlagsOutcome invalid(std::string complaint) {
  FlagsOutcome outcome;
  outcome.kind = FlagsOutcome::Kind::Invalid;
  outcome.complaint = std::move(complaint);
  return outcome;
}

}  // namespace

FlagsOutcome parseFlags(const std::vector<std::string>& args) {
  FlagsOutcome outcome;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg.size() < 2 || arg[0] != '-') break;  // "-" alone and plain words end the flags
    // One dash or two mean the same: "-serve" and "--serve" both leave "serve", while "---serve"
    // leaves "-serve" and is refused below.
    std::size_t dashes = arg[1] == '-' ? 2 : 1;
    if (dashes == 2 && arg.size() == 2) break;  // "--" ends the flags and is dropped
    std::string_view body = arg.substr(dashes);
    if (body.empty() || body[0] == '-' || body[0] == '=') {
      return invalid("bad flag syntax: " + std::string(arg));
    }
    const std::size_t equals = body.find('=');
    // Only the first equals sign splits: "data=a=b" gives the value "a=b". With none, substr takes
    // the whole body.
    const std::string_view name = body.substr(0, equals);
    const std::optional<std::string_view> value =
        equals == std::string_view::npos ? std::nullopt : std::optional(body.substr(equals + 1));

    if (name == "h" || name == "help") {
      outcome.kind = FlagsOutcome::Kind::Help;
      return outcome;
    }
    if (name == "serve") {
      // A bare -serve does not take the next argument: "-serve false" sets it to true, then
      // parsing stops at "false".
      if (!value) {
        outcome.flags.serve = true;
        continue;
      }
      const auto parsed = parseBool(*value);
      if (!parsed) {
        return invalid("invalid boolean value \"" + std::string(*value) + "\" for -serve");
      }
      outcome.flags.serve = *parsed;
    } else if (name == "data") {
      if (value) {
        outcome.flags.data = std::string(*value);
      } else if (i + 1 < args.size()) {
        // Takes the next argument whatever it looks like: "-data -serve" stores "-serve" as the
        // folder and leaves serve unset.
        outcome.flags.data = args[++i];
      } else {
        return invalid("flag needs an argument: -data");
      }
    } else {
      return invalid("flag provided but not defined: -" + std::string(name));
    }
  }
  return outcome;
}

std::string usageText(const std::string& programName) {
  return "Usage of " + programName +
         ":\n"
         "  -data string\n"
         "    \tuse this data folder instead of the default (testing)\n"
         "  -serve\n"
         "    \tserve without opening a window (testing)\n";
}
