/*
 * Pins down how parseFlags reads a command line and what usageText says. Each outcome is one of
 * three kinds: Run with the flag values filled in, Help, or Invalid with a complaint. The cases
 * are tables of arguments beside the expected result, and a failure prints the arguments or the
 * complaint. Arguments are given without a program name.
 */
#include <gtest/gtest.h>

#include "flags.hpp"

namespace {

using Kind = FlagsOutcome::Kind;

TEST(Flags, ReadsTheConventionalLongFlagSyntax) {
  struct Case {
    std::vector<std::string> args;
    bool serve;
    std::string data;
  };
  // Only the first `=` separates name from value, hence "a=b" as data. "stray", "-" and "--" each
  // end the parsing, so flags after them have no effect and a bogus one raises no complaint.
  const Case cases[] = {
      {{}, false, ""},
      {{"-serve"}, true, ""},
      {{"--serve"}, true, ""},
      {{"-serve=true"}, true, ""},
      {{"-serve=false"}, false, ""},
      {{"-serve=1"}, true, ""},
      {{"-serve=F"}, false, ""},
      {{"-data", "/tmp/x"}, false, "/tmp/x"},
      {{"-data=/tmp/x"}, false, "/tmp/x"},
      {{"--data=a=b"}, false, "a=b"},
      {{"-data", "-serve"}, false, "-serve"},  // a text flag takes the next argument whatever it is
      {{"-serve", "-data", "d", "rest", "-bogus"}, true, "d"},  // parsing stops at the first non-flag
      {{"stray", "-serve"}, false, ""},
      {{"-serve", "--", "-bogus"}, true, ""},
      {{"-", "-serve"}, false, ""},
  };
  for (const auto& c : cases) {
    const auto outcome = parseFlags(c.args);
    // ASSERT ends the test here, since the flag values are only worth comparing after a Run
    // outcome.
    ASSERT_EQ(outcome.kind, Kind::Run) << testing::PrintToString(c.args) << ": " << outcome.complaint;
    EXPECT_EQ(outcome.flags.serve, c.serve) << testing::PrintToString(c.args);
    EXPECT_EQ(outcome.flags.data, c.data) << testing::PrintToString(c.args);
  }
}

TEST(Flags, AsksForHelp) {
  // Help is recognised after another flag too, not just in first place.
  for (const auto& args : std::vector<std::vector<std::string>>{{"-h"}, {"-help"}, {"--help"}, {"-serve", "-h"}}) {
    EXPECT_EQ(parseFlags(args).kind, Kind::Help) << testing::PrintToString(args);
  }
}

TEST(Flags, ComplainsAboutBadCommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string complaint;
  };
  // Complaints are compared word for word. The first three name the flag with a single dash, while
  // the syntax complaints repeat the argument as it was typed.
  const Case cases[] = {
      {{"-bogus"}, "flag provided but not defined: -bogus"},
      {{"-serve=maybe"}, "invalid boolean value \"maybe\" for -serve"},
      {{"-data"}, "flag needs an argument: -data"},
      {{"---serve"}, "bad flag syntax: ---serve"},
      {{"-=x"}, "bad flag syntax: -=x"},
  };
  for (const auto& c : cases) {
    const auto outcome = parseFlags(c.args);
    EXPECT_EQ(outcome.kind, Kind::Invalid) << testing::PrintToString(c.args);
    EXPECT_EQ(outcome.complaint, c.complaint);
  }
}

// Only fragments are looked for, so layout and order of the usage text can change without breaking
// this test.
TEST(Flags, UsageListsEachFlagWithItsText) {
  const std::string usage = usageText("vestrolande");
  EXPECT_NE(usage.find("vestrolande"), std::string::npos);
  EXPECT_NE(usage.find("-data string"), std::string::npos);
  EXPECT_NE(usage.find("use this data folder instead of the default (testing)"), std::string::npos);
  EXPECT_NE(usage.find("-serve"), std::string::npos);
  EXPECT_NE(usage.find("serve without opening a window (testing)"), std::string::npos);
}

}  // namespace
