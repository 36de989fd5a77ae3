// One digest of many whole runs, kept as a constant: generated projects of every layout, both
// calculation modes, pumps, meters and still branch lines, some of them spoilt so that the
// calculation fails, some with keys pressed in the middle of the iteration. Each run's input
// files, results file, project file, record 51, iteration count, every poll of the keyboard and
// every call on the screen in their order, and the screen it leaves go into the digest. A change
// that moves any of these by one bit or one call changes the digest.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/memory_screen.h"
#include "driver/program.h"
#include "support/generated_networks.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using netgen::Layout;
using testing::RunFixture;

// The digest of every case below, computed before the calculation was split from its run.
constexpr uint64_t kWholeRunDigest = 0xc554f6643601e0a3;

// FNV-1a over 64 bits; every field goes in with its length first, so that no two sequences of
// fields make the same bytes.
class Digest {
 public:
  void Bytes(std::string_view bytes) {
    Raw(bytes.size());
    for (const char c : bytes) Byte(static_cast<unsigned char>(c));
  }
  void Number(int64_t value) { Raw(static_cast<uint64_t>(value)); }
  uint64_t value() const { return hash_; }

 private:
  void Byte(unsigned char byte) {
    hash_ ^= byte;
    hash_ *= 0x100000001b3ull;
  }
  void Raw(uint64_t value) {
    for (int i = 0; i < 8; ++i) Byte(static_cast<unsigned char>(value >> (8 * i)));
  }
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Every call on the screen, in order, into the digest, and on to a screen in memory that keeps
// what is finally shown.
class DigestScreen : public Screen {
 public:
  explicit DigestScreen(Digest& digest) : digest_(digest) {}
  void MoveCursor(int row, int column) override {
    Event('M', row, column);
    shown_.MoveCursor(row, column);
  }
  void ShowCursor(bool shown) override {
    Event('S', shown, 0);
    shown_.ShowCursor(shown);
  }
  void SetColours(int foreground, int background) override {
    Event('C', foreground, background);
    shown_.SetColours(foreground, background);
  }
  void Write(std::string_view text) override {
    Event('W', 0, 0);
    digest_.Bytes(text);
    shown_.Write(text);
  }
  void Clear() override {
    Event('X', 0, 0);
    shown_.Clear();
  }
  void Bell() override {
    Event('B', 0, 0);
    shown_.Bell();
  }
  void WriteLine(std::string_view text) override {
    Event('L', 0, 0);
    digest_.Bytes(text);
    shown_.WriteLine(text);
  }
  void Flush() override { Event('F', 0, 0); }

  // The cells, colours and cursor finally shown, and the plain lines written.
  void AddFinalScreen() const {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& cell = shown_.At(row, column);
        digest_.Number(cell.character | cell.foreground << 8 | cell.background << 16);
      }
    }
    digest_.Number(shown_.cursor_row() * 100 + shown_.cursor_column());
    digest_.Number(shown_.cursor_shown());
    for (const std::string& line : shown_.lines()) digest_.Bytes(line);
  }

 private:
  void Event(char kind, int a, int b) {
    digest_.Number(kind);
    digest_.Number(a);
    digest_.Number(b);
  }
  Digest& digest_;
  MemoryScreen shown_;
};

// A key that arrives at a given poll: the calculation finds it when it looks that often.
struct TimedKey {
  long poll;
  int16_t key;
};

// A keyboard that is looked at on every poll (it never says it is idle), counts the polls, puts
// every look into the digest, hands out its timed keys and answers waits from a list of keys,
// then with Esc, as closed input does.
class DigestKeyboard : public Keyboard {
 public:
  DigestKeyboard(Digest& digest, std::vector<TimedKey> timed, std::vector<int16_t> waits)
      : digest_(digest), timed_(timed.begin(), timed.end()), waits_(waits.begin(), waits.end()) {}

  int16_t ReadKeyNoWait() override {
    ++polls_;
    int16_t key = kNoKey;
    if (!timed_.empty() && polls_ >= timed_.front().poll) {
      key = timed_.front().key;
      timed_.pop_front();
    }
    digest_.Number('P');
    digest_.Number(key);
    return key;
  }
  int16_t WaitKey() override {
    int16_t key = kKeyEsc;
    if (!waits_.empty()) {
      key = waits_.front();
      waits_.pop_front();
    }
    digest_.Number('K');
    digest_.Number(key);
    return key;
  }
  void LookNow() override { digest_.Number('N'); }
  void DiscardPendingKeys() override { digest_.Number('D'); }

  long polls() const { return polls_; }

 private:
  Digest& digest_;
  std::deque<TimedKey> timed_;
  std::deque<int16_t> waits_;
  long polls_ = 0;
};

// What is done to a prepared project before it is calculated.
enum class Spoil {
  kNone,
  kNoBores,        // every pipe of bore 0: nothing conducts, the system has no solution
  kPumpCode,       // the pump's record under another type code: missing pump data
  kMeterCode,      // likewise for the meter
  kZeroLength,     // the first pipe of length 0: a division fault, the error trap
  kEsc,            // Esc in the middle of the iteration
  kDampingFactor,  // D in the middle of the iteration, a new damping factor typed
  kPause,          // the blank in the middle of the iteration, then a key
  kEscLater,       // Esc many iterations in
  kEarlyD,         // D before the iteration has started: not taken
  kHighSprinkler,  // one sprinkler raised 30 psi: a more demanding node than the design node
  kRecalculate,    // the same, and the recalculation asked for
};

struct Case {
  netgen::Options options;
  Spoil spoil = Spoil::kNone;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> Items(const std::string& line) {
  std::vector<std::string> items;
  size_t from = 0;
  for (;;) {
    const size_t comma = line.find(',', from);
    items.push_back(line.substr(from, comma == std::string::npos ? comma : comma - from));
    if (comma == std::string::npos) return items;
    from = comma + 1;
  }
}

std::string ItemsLine(const std::vector<std::string>& items) {
  std::string line;
  for (size_t i = 0; i < items.size(); ++i) line += (i == 0 ? "" : ",") + items[i];
  return line;
}

// The network file with the spoilt items: element rows up to the end marker, then the network
// values' line, then the pump records and the meter records.
std::string Spoilt(const std::string& network, Spoil spoil) {
  std::vector<std::string> lines = Lines(network);
  size_t end = 0;
  while (end < lines.size() && Items(lines[end])[0] != " 999") ++end;
  bool first_pipe = true, first_sprinkler = true;
  size_t pump_records = 0;
  for (size_t i = 0; i < end; ++i) {
    std::vector<std::string> items = Items(lines[i]);
    const float type = std::stof(items[14]);
    if (type >= 90 && type <= 94) ++pump_records;
    if (type >= 80) continue;
    if ((spoil == Spoil::kHighSprinkler || spoil == Spoil::kRecalculate) && first_sprinkler &&
        std::stof(items[3]) != 0) {
      items[7] = " " + std::to_string(std::stof(items[7]) + 30);
      first_sprinkler = false;
    }
    if (spoil == Spoil::kNoBores) items[4] = " 0";
    if (spoil == Spoil::kZeroLength && first_pipe) items[5] = " 0";
    first_pipe = false;
    lines[i] = ItemsLine(items);
  }
  pump_records /= 2;
  const size_t first_record = end + 2;
  const size_t record = spoil == Spoil::kPumpCode ? first_record : first_record + pump_records;
  if ((spoil == Spoil::kPumpCode || spoil == Spoil::kMeterCode) && record < lines.size()) {
    std::vector<std::string> items = Items(lines[record]);
    items[0] = spoil == Spoil::kPumpCode ? " 94" : " 84";
    lines[record] = ItemsLine(items);
  }
  return Joined(lines);
}

std::vector<TimedKey> TimedKeys(Spoil spoil) {
  switch (spoil) {
    case Spoil::kEsc:
      return {{1500, kKeyEsc}};
    case Spoil::kDampingFactor:
      return {{1200, 'D'}};
    case Spoil::kPause:
      return {{900, kKeyBlank}};
    case Spoil::kEscLater:
      return {{30000, kKeyEsc}};
    case Spoil::kEarlyD:
      return {{1, 'D'}};
    default:
      return {};
  }
}

std::vector<int16_t> WaitKeys(Spoil spoil) {
  if (spoil == Spoil::kDampingFactor) return {'1', '3', kKeyEnter};
  if (spoil == Spoil::kPause) return {'x'};
  if (spoil == Spoil::kRecalculate) return {'r'};
  return {};
}

// One whole run of a prepared project into the digest; answers how it ended, for the log.
std::string AddWholeRun(Digest& digest, const Case& c) {
  const testing::GeneratedNetwork prepared(c.options);
  const std::string name = netgen::ProjectName(c.options);
  RunFixture f;
  for (const char* file : {"VORK.TMP", "VORK.CAL", "VORK.DEF"}) {
    f.Write(file, testing::ReadHostFile(prepared.folder() / file));
  }
  f.Write(name + ".VRK", testing::ReadHostFile(prepared.folder() / (name + ".VRK")));
  f.Write("VORK.CAL", Spoilt(f.Read("VORK.CAL"), c.spoil));
  f.Write("VORK.EXE", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(f.Path("VORK.EXE"), std::filesystem::perms::owner_all);
  for (const char* file : {"VORK.TMP", "VORK.CAL", "VORK.DEF"}) digest.Bytes(f.Read(file));
  digest.Bytes(f.Read(name + ".VRK"));

  DigestScreen screen(digest);
  DigestKeyboard keys(digest, TimedKeys(c.spoil), WaitKeys(c.spoil));
  f.run.console.screen = &screen;
  f.run.console.keyboard = &keys;
  const ProgramOutcome outcome = RunProgram(f.run);

  digest.Number(outcome.exit_status);
  digest.Bytes(std::filesystem::path(outcome.program).filename().string());
  digest.Number(f.run.ReturnStatus);
  digest.Number(f.run.iter.IterationsInAll);
  digest.Number(f.run.iter.IterationNumber);
  digest.Number(keys.polls());
  digest.Bytes(f.Exists(name + ".OUT") ? f.Read(name + ".OUT") : "no results");
  digest.Bytes(f.Read(name + ".VRK"));
  digest.Bytes(f.Read("VORK.DEF").substr(50 * kHandoffRecordSize, kHandoffRecordSize));
  screen.AddFinalScreen();
  return "exit " + std::to_string(outcome.exit_status) + ", status " +
         std::to_string(f.run.ReturnStatus) + ", " + std::to_string(f.run.iter.IterationsInAll) +
         " iterations, " + std::to_string(keys.polls()) + " polls: " + f.run.console.MessageText;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (int i = 0; i < 60; ++i) {
    Case c;
    netgen::Options& o = c.options;
    o.layout = static_cast<Layout>(i % 3);
    o.nodes = 20 + (i * 53) % 300;
    o.seed = static_cast<uint32_t>(9100 + i);
    o.design_node_mode = i % 4 >= 2;
    o.pumps = i % 6 == 1 ? 1 + i % 2 : 0;
    o.meters = i % 6 == 4 ? 1 + i % 3 : 0;
    o.still_branches = i % 5 == 2 || i % 7 == 3;
    o.number_from_supply = i % 9 == 5;
    o.allowable_imbalance = i % 3 == 1 ? 0.0f : 0.01f;
    o.name = "D" + std::to_string(i);
    cases.push_back(c);
  }
  // A few larger systems, where the elimination keeps its row order for longer.
  for (int i = 0; i < 4; ++i) {
    Case c;
    c.options.layout = static_cast<Layout>(i % 3);
    c.options.nodes = 900 + 150 * i;
    c.options.seed = static_cast<uint32_t>(9300 + i);
    c.options.design_node_mode = i % 2 == 1;
    c.options.still_branches = i == 2;
    c.options.name = "L" + std::to_string(i);
    cases.push_back(c);
  }
  // Failures and keys, each on a network of both modes.
  const Spoil spoils[] = {Spoil::kNoBores,    Spoil::kPumpCode,      Spoil::kMeterCode,
                          Spoil::kZeroLength, Spoil::kEsc,           Spoil::kDampingFactor,
                          Spoil::kPause,      Spoil::kEscLater,      Spoil::kEarlyD,
                          Spoil::kHighSprinkler, Spoil::kRecalculate};
  int n = 0;
  for (const Spoil spoil : spoils) {
    for (int mode = 0; mode < 2; ++mode, ++n) {
      Case c;
      c.spoil = spoil;
      c.options.layout = static_cast<Layout>(n % 3);
      c.options.nodes = 60 + 17 * n;
      c.options.seed = static_cast<uint32_t>(9500 + n);
      c.options.design_node_mode = mode == 1;
      c.options.pumps = spoil == Spoil::kPumpCode ? 1 : 0;
      c.options.meters = spoil == Spoil::kMeterCode ? 1 : 0;
      c.options.still_branches = n % 2 == 0;
      c.options.name = "F" + std::to_string(n);
      cases.push_back(c);
    }
  }
  return cases;
}

TEST(WholeRunDigest, EveryFileScreenAndPollAsBefore) {
  Digest digest;
  std::string log;  // each case's own digest and ending, shown when the digest moved
  for (const Case& c : Cases()) {
    Digest one;
    const std::string ending = AddWholeRun(one, c);
    digest.Number(static_cast<int64_t>(one.value()));
    char hex[24];
    std::snprintf(hex, sizeof hex, "%016llx  ", static_cast<unsigned long long>(one.value()));
    log += hex + testing::OptionsName(c.options) +
           (c.options.still_branches ? ", still branches; " : "; ") + ending + "\n";
  }
  EXPECT_EQ(digest.value(), kWholeRunDigest)
      << std::hex << "digest 0x" << digest.value() << ": a whole run moved\n" << log;
}

}  // namespace
}  // namespace vork
