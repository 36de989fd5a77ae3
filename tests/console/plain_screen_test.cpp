// The plain back end: each message becomes one line of UTF-8 text, once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "console/host_console.h"
#include "console/plain_console.h"
#include "console/print.h"
#include "console/prompts.h"
#include "console/scripted_keyboard.h"
#include "driver/iteration_table.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

class PlainScreenTest : public ::testing::Test {
 protected:
  PlainScreenTest() : out_(std::tmpfile()), screen_(out_) { console_.screen = &screen_; }
  ~PlainScreenTest() override { std::fclose(out_); }

  std::string Output() {
    screen_.Flush();
    std::rewind(out_);
    std::string text;
    for (int c; (c = std::fgetc(out_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

  std::FILE* out_;
  PlainScreen screen_;
  Console console_;
};

TEST_F(PlainScreenTest, MessagesBecomeLinesAndBlankingPrintsNothing) {
  PrintAt(console_, 0, 20, 3, console_.BlankLine);
  std::string status = "  WRITING OUTPUT FILE ";
  PrintCentred(console_, 4, 20, status);
  PrintAt(console_, 2, 24, 3, "ERROR.  MISSING PUMP DATA");
  PrintAt(console_, 1, 25, 3, "PRESS ANY KEY:");
  PrintAt(console_, 0, 24, 3, console_.BlankLine);
  PrintAt(console_, 1, 25, 3, "PRESS ANY KEY:");  // shown again on the same row: not repeated
  EXPECT_EQ(Output(), "WRITING OUTPUT FILE\nERROR.  MISSING PUMP DATA\nPRESS ANY KEY:\n");
}

TEST_F(PlainScreenTest, ScrollingTableRowsPrintOnlyTheNewLine) {
  PrintAt(console_, 0, 8, 11, std::string(3, '\xcd'));
  PrintAt(console_, 0, 9, 11, "line 2");
  PrintAt(console_, 0, 10, 11, "line 3");
  // The table scrolls: row 9 takes row 10's line, row 10 the new one.
  PrintAt(console_, 0, 9, 11, "line 3");
  PrintAt(console_, 0, 10, 11, "line 4");
  EXPECT_EQ(Output(), "═══\nline 2\nline 3\nline 4\n");
}

// The iteration table keeps its columns: each line starts where the screen draws it, under the
// head, whether its number has one digit or two; the centred status line stays trimmed.
TEST_F(PlainScreenTest, IterationLinesKeepTheColumnsOfTheTable) {
  testing::RunFixture f;
  f.run.console.screen = &screen_;
  f.run.net.Values.AllowableImbalance = 0.01f;
  DrawIterationTableHead(f.run.console);
  f.run.console.MessageText = "CALCULATIONS IN PROGRESS.  PRESS 'D' TO CHANGE DAMPING FACTOR";
  ShowStatus(f.run.console);
  for (int16_t t = 1; t <= 10; ++t) {
    ShowIterationRow(f.run.console, f.run.progress,
                     {t + 1, 1.5f / static_cast<float>(t), 2.5f / static_cast<float>(t),
                      f.run.net.Values.AllowableImbalance, static_cast<int16_t>(t < 9 ? 4 : 12)});
  }
  std::vector<std::string> lines;
  std::istringstream out(Output());
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "ITERATION      AVERAGE      MAXIMUM    ALLOWABLE    DAMPING");
  EXPECT_EQ(lines[3], f.run.console.MessageText);
  EXPECT_EQ(lines[4], "     2           1.500        2.500        0.010          4");
  EXPECT_EQ(lines[11], "     9           0.188        0.313        0.010          4");
  EXPECT_EQ(lines[12], "    10           0.167        0.278        0.010         12");
  EXPECT_EQ(lines[13], "    11           0.150        0.250        0.010         12");
}

// An output whose reader has gone refuses every write; once it has, nothing more is tried.
TEST(PlainScreenClosedOutput, AClosedOutputIsWrittenNoMore) {
  static int writes = 0;
  writes = 0;
  cookie_io_functions_t refusing{};
  refusing.write = [](void*, const char*, size_t) -> ssize_t {
    ++writes;
    errno = EPIPE;
    return -1;
  };
  std::FILE* out = ::fopencookie(nullptr, "w", refusing);
  ASSERT_NE(out, nullptr);
  std::setvbuf(out, nullptr, _IOFBF, 4096);
  {
    PlainScreen screen(out);
    for (int i = 0; i < 20; ++i) {
      screen.WriteLine("LINE " + std::to_string(i));
      screen.MoveCursor(20, 3);
      screen.Write("STATUS " + std::to_string(i));
      screen.Flush();
    }
  }
  EXPECT_EQ(writes, 1);
  std::fclose(out);
}

// A pipe whose reader takes, without waiting, whatever has reached it so far.
struct Pipe {
  Pipe() {
    int ends[2];
    if (::pipe(ends) != 0) ADD_FAILURE() << "no pipe";
    reader = ends[0];
    ::fcntl(reader, F_SETFL, O_NONBLOCK);
    writer = ::fdopen(ends[1], "w");  // fully buffered, as a redirected output is
  }
  ~Pipe() {
    if (writer != nullptr) std::fclose(writer);
    ::close(reader);
  }
  std::string Arrived() const {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    return text;
  }
  int reader = -1;
  std::FILE* writer = nullptr;
};

// A keyboard that, each time a key is waited for, notes what the reader of the output had.
class OutputWitness : public ScriptedKeyboard {
 public:
  explicit OutputWitness(const Pipe& output) : output_(output) {}
  int16_t WaitKey() override {
    seen += output_.Arrived();
    seen_at_waits.push_back(seen);
    return 'x';
  }
  std::string seen;
  std::vector<std::string> seen_at_waits;

 private:
  const Pipe& output_;
};

// Lines of a report, fewer bytes than the stream's buffer holds, so that none go out before
// the buffer is sent.
std::string ShowReport(Screen& screen) {
  std::string expected;
  for (int i = 1; i <= 40; ++i) {
    const std::string line = "   " + std::to_string(100 + i) + "      5.60         44.92";
    screen.WriteLine(line);
    expected += line + "\n";
  }
  return expected;
}

// Whoever reads the output sees the whole prompt, and all written before it, when the run
// waits for the key: with the keyboard a stream, and with the keyboard the terminal while the
// output goes elsewhere, when the prompt is copied to the terminal as well.
TEST(PlainScreenPrompt, IsOutBeforeTheKeyIsWaitedFor) {
  for (const bool copied_to_terminal : {false, true}) {
    Pipe output, terminal;
    PlainScreen screen(output.writer, copied_to_terminal ? terminal.writer : nullptr, 60000);
    OutputWitness witness(output);
    PromptShowingKeyboard prompting(witness, screen);
    Console console;
    console.screen = &screen;
    console.keyboard = copied_to_terminal ? static_cast<Keyboard*>(&prompting) : &witness;
    // The report, sent on at its end as the menu program does, then the last prompt.
    const std::string report = ShowReport(screen);
    screen.Flush();
    const std::string prompt = "PRESS C TO CALCULATE AGAIN, Esc TO END:";
    PrintAt(console, kColourPrompt, 25, 1, prompt);
    WaitKey(console);
    // The next prompt on the same row, the rest of the row blanked.
    PrintAt(console, kColourPrompt, 25, 1, "ONE MORE KEY:" + std::string(30, ' '));
    WaitKey(console);
    const std::vector<std::string> expected = {report + prompt + "\n",
                                               report + prompt + "\nONE MORE KEY:\n"};
    EXPECT_EQ(witness.seen_at_waits, expected) << copied_to_terminal;
    if (copied_to_terminal) {
      EXPECT_EQ(terminal.Arrived(), prompt + "\nONE MORE KEY:\n");
    }
  }
}

// Lines wait in the stream's buffer only so long: a line put out once that time has passed
// sends them all, so that a reader watching a long calculation sees its table grow.
TEST(PlainScreenPrompt, LinesWaitInTheBufferNoLongerThanTheirTime) {
  struct Case {
    int64_t send_after_ms;
    bool out_before_the_flush;
  };
  for (const Case c : {Case{0, true}, Case{60000, false}}) {
    Pipe output;
    PlainScreen screen(output.writer, nullptr, c.send_after_ms);
    const std::string expected = ShowReport(screen);
    EXPECT_EQ(output.Arrived(), c.out_before_the_flush ? expected : "") << c.send_after_ms;
    screen.Flush();
    EXPECT_EQ(output.Arrived(), c.out_before_the_flush ? "" : expected) << c.send_after_ms;
  }
}

// A run whose output is a pipe: a report far longer than the pipe holds reaches a reader that
// reads until the end, every line in order, though the run ends without the stream's own
// flush at exit (as a run that starts the menu program in its place does).
TEST(PlainHostConsole, TheWholeOutputReachesAPipeReadUntilItsEnd) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  constexpr int kLines = 25000;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(ends[1], STDOUT_FILENO);
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, STDIN_FILENO);
    ::close(ends[0]);
    ::close(ends[1]);
    auto host = OpenHostConsole();
    Screen& screen = host->screen();
    screen.MoveCursor(20, 30);
    screen.Write("WRITING OUTPUT FILE");
    for (int i = 1; i <= kLines; ++i) screen.WriteLine("LINE " + std::to_string(i));
    host->Restore();
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string text;
  char buffer[65536];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    ASSERT_GT(got, 0);
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string expected = "WRITING OUTPUT FILE\n";
  for (int i = 1; i <= kLines; ++i) expected += "LINE " + std::to_string(i) + "\n";
  EXPECT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text == expected) << "the output differs from the lines written";
}

}  // namespace
}  // namespace vork
