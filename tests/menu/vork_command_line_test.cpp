// The vork command line: each command with its options and project, and each mistake refused
// with what is wrong in words.
#include "menu/command/command_line.h"

#include <gtest/gtest.h>

namespace vork::command {
namespace {

TEST(VorkCommandLine, TakesEachCommandWithItsOptions) {
  const struct {
    std::vector<std::string> words;
    CommandKind kind;
    std::string path;
    bool pdf, report, recalculate;
    std::string name;
  } cases[] = {
      {{"calc", "jobs/tree"}, CommandKind::kCalc, "jobs/tree", false, false, false, ""},
      {{"calc"}, CommandKind::kCalc, ".", false, false, false, ""},
      {{"calc", "--pdf", "--report", "t.toml"}, CommandKind::kCalc, "t.toml", true, true, false, ""},
      {{"calc", "--recalculate", "--", "-odd"}, CommandKind::kCalc, "-odd", false, false, true, ""},
      {{"check", "jobs/tree"}, CommandKind::kCheck, "jobs/tree", false, false, false, ""},
      {{"new", "--name", "WH12", "jobs/wh"}, CommandKind::kNew, "jobs/wh", false, false, false,
       "WH12"},
      {{"new", "jobs/wh", "--name=WH12"}, CommandKind::kNew, "jobs/wh", false, false, false,
       "WH12"},
      {{"--version"}, CommandKind::kVersion, "", false, false, false, ""},
  };
  for (const auto& c : cases) {
    const Invocation call = ParseCommandLine(c.words);
    const std::string what = c.words[0] + " " + (c.words.size() > 1 ? c.words[1] : "");
    EXPECT_EQ(call.fault, "") << what;
    EXPECT_EQ(call.kind, c.kind) << what;
    EXPECT_EQ(call.path, c.path) << what;
    EXPECT_EQ(call.calc.pdf, c.pdf) << what;
    EXPECT_EQ(call.calc.report, c.report) << what;
    EXPECT_EQ(call.calc.recalculate, c.recalculate) << what;
    EXPECT_EQ(call.name, c.name) << what;
  }
}

TEST(VorkCommandLine, HelpIsAskedForAnyWay) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"help", "calc"}, {"calc", "--help"}, {"calc", "x", "-h"}}) {
    const Invocation call = ParseCommandLine(words);
    EXPECT_EQ(call.kind, CommandKind::kHelp);
    EXPECT_EQ(call.help_on, "calc");
    EXPECT_EQ(HelpText(call.help_on).rfind("usage: vork calc", 0), 0u);
  }
  EXPECT_EQ(ParseCommandLine({"--help"}).help_on, "");
  EXPECT_NE(HelpText("").find("Exit status:\n  0  converged"), std::string::npos);
}

TEST(VorkCommandLine, RefusesWhatItDoesNotKnow) {
  const struct {
    std::vector<std::string> words;
    std::string fault;
  } cases[] = {
      {{}, "no command given"},
      {{"calculate", "x"}, "no command 'calculate'"},
      {{"calc", "--pfd", "x"}, "calc: no option '--pfd'"},
      {{"check", "--pdf", "x"}, "check: no option '--pdf'"},
      {{"calc", "a", "b"}, "calc takes one project"},
      {{"new"}, "new needs the folder to make the project in"},
      {{"new", "x", "--name"}, "new: no option '--name'"},
      {{"help", "frob"}, "no command 'frob'"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCommandLine(c.words).fault, c.fault);
}

}  // namespace
}  // namespace vork::command
