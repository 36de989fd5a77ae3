// Reading the results file line by line.
#include "menu/results/results_reader.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <numeric>
#include <optional>
#include <tuple>

#include "common/fault.h"
#include "common/item_reader.h"
#include "common/number_literal.h"
#include "menu/common/menu_error.h"
#include "menu/common/own_thread.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

using namespace results_line;

class LineReader {
 public:
  LineReader(const std::string& bytes, std::string file_name)
      : lines_(LineViews(bytes)), file_name_(std::move(file_name)) {}

  bool AtEnd() const { return next_ >= lines_.size(); }
  const std::vector<std::string_view>& lines() const { return lines_; }
  size_t next() const { return next_; }
  // Goes on after `line`, the index of the last line read.
  void PassTo(size_t line) { next_ = line + 1; }
  std::string_view Line() {
    if (AtEnd()) EndsTooEarly();
    return lines_[next_++];
  }
  [[noreturn]] void EndsTooEarly() const {
    throw MenuError("RESULTS FILE " + file_name_ + " ENDS TOO EARLY");
  }
  template <size_t kCount>
  std::array<float, kCount> Values() {
    std::array<float, kCount> values{};
    if (!ReadLineValues(Line(), values)) {
      throw Error("IS NOT A LINE OF " + std::to_string(kCount) + " NUMBERS");
    }
    return values;
  }
  [[noreturn]] void Fail(const std::string& what) const { throw Error(what); }
  MenuError Error(const std::string& what) const {
    return MenuError("RESULTS FILE " + file_name_ + " LINE " + std::to_string(next_) + " " + what);
  }

 private:
  std::vector<std::string_view> lines_;
  std::string file_name_;
  size_t next_ = 0;
};

// The items of a line as the item reader finds them, without copying the line into one: blanks
// before an item passed over, the item up to a blank or a comma, blanks and one comma after it.
bool ReadPlainLineValues(std::string_view line, std::span<float> values) {
  size_t at = 0;
  const auto skip_blanks = [&] {
    while (at < line.size() && line[at] == ' ') ++at;
  };
  for (float& value : values) {
    skip_blanks();
    if (at >= line.size()) return false;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != ',') ++at;
    const std::string_view token = line.substr(start, at - start);
    skip_blanks();
    if (at < line.size() && line[at] == ',') ++at;
    if (token.empty()) {
      value = 0.0f;
      continue;
    }
    if (!IsNumberLiteral(token)) return false;
    value = LiteralToFloat(token);
    if (std::isinf(value)) return false;
  }
  return at == line.size();
}

}  // namespace

bool ReadLineValues(std::string_view line, std::span<float> values) {
  if (ReadPlainLineValues(line, values)) return true;
  // What the plain reading does not take, the item reader itself reads (and refuses).
  try {
    ItemReader items{std::string(line)};
    for (float& value : values) value = items.ReadReal();
    return items.AtEnd();
  } catch (const vork::Fault&) {
    return false;
  }
}

namespace {

int WholeNumber(float value) { return static_cast<int>(std::lround(value)); }

// The lists' lines from line `first` of the file on: `rows` node lines, `rows` element-detail
// lines, then sprinkler lines to the end.
class ListLines {
 public:
  ListLines(const std::vector<std::string_view>& lines, size_t first, int rows,
            ResultsFile& results)
      : lines_(lines), first_(first), rows_(static_cast<size_t>(rows)), results_(results) {}

  size_t end() const { return lines_.size(); }

  // Reads lines [begin, end) into their places; the index of the first that is not a line of
  // its list's numbers, or none.
  std::optional<size_t> Read(size_t begin, size_t end) const {
    for (size_t at = begin; at < end; ++at) {
      const size_t i = at - first_;
      if (i < rows_) {
        std::array<float, kNodeValues> v{};
        if (!ReadLineValues(lines_[at], v)) return at;
        results_.nodes[i] = {v[kNodeOwn],       v[kNodeFar],     v[kNodeFlow],
                             v[kNodeDischarge], v[kNodeOutflow], v[kNodePressure]};
      } else if (i < 2 * rows_) {
        if (!ReadLineValues(lines_[at], results_.details[i - rows_].values)) return at;
      } else {
        std::array<float, kSprinklerValues> v{};
        if (!ReadLineValues(lines_[at], v)) return at;
        results_.sprinklers[i - 2 * rows_] = {v[kSprinklerNode], v[kSprinklerPressure],
                                              v[kSprinklerDischarge], v[kSprinklerKFactor]};
      }
    }
    return std::nullopt;
  }

  // The number of numbers a line of that index holds.
  size_t ValuesAt(size_t at) const {
    const size_t i = at - first_;
    if (i < rows_) return kNodeValues;
    return i < 2 * rows_ ? size_t{kDetailValues} : size_t{kSprinklerValues};
  }

 private:
  const std::vector<std::string_view>& lines_;
  size_t first_;
  size_t rows_;
  ResultsFile& results_;
};

// Lines a piece of the lists holds at the least: fewer are read in one piece, here.
constexpr size_t kLinesPerPiece = 2048;
constexpr size_t kMostPieces = 8;

// Reads the lists in pieces side by side, each line into its own place (a 10,000-node file
// holds some 20,000 lines of numbers). The first faulty line in the file's order is the one
// named, as a reading line by line names it; where no thread can be had a piece is read here.
std::optional<size_t> ReadLists(const ListLines& lists, size_t first) {
  const size_t lines = lists.end() > first ? lists.end() - first : 0;
  const auto read = [&lists, first](size_t from, size_t to) {
    return lists.Read(first + from, first + to);
  };
  std::optional<size_t> faulty;
  for (const std::optional<size_t>& found :
       PiecesMade(EvenBounds(lines, kLinesPerPiece, kMostPieces), read)) {
    if (!faulty) faulty = found;
  }
  return faulty;
}

}  // namespace

ResultsFile ReadResultsFile(const std::string& bytes, const std::string& file_name) {
  LineReader reader(bytes, file_name);
  ResultsFile results;
  const std::string_view title = reader.Line();
  if (title.size() < 2 || title.front() != '"' || title.back() != '"') {
    reader.Fail("IS NOT A TITLE IN DOUBLE QUOTES");
  }
  results.title = title.substr(1, title.size() - 2);

  const std::array<float, kHeaderValues> h = reader.Values<kHeaderValues>();
  ResultsHeader& header = results.header;
  const float rows = h[kRowCount];
  if (rows < 0 || rows > 32767 || rows != std::floor(rows)) reader.Fail("HAS A BAD ROW COUNT");
  header.row_count = WholeNumber(rows);
  header.design_node = h[kDesignNode];
  header.supply_nodes = {h[kSupplyNode1], h[kSupplyNode2], h[kSupplyNode3]};
  header.calc_mode = WholeNumber(h[kCalcMode]);
  header.allowable_imbalance = h[kAllowableImbalance];
  header.maximum_imbalance = h[kMaximumImbalance];
  header.average_imbalance = h[kAverageImbalance];
  header.design_pressure = h[kDesignPressure];
  header.user_selected_node = WholeNumber(h[kUserSelectedNode]);

  const size_t first = reader.next();
  const size_t lines = reader.lines().size();
  const size_t row_lines = static_cast<size_t>(header.row_count);
  const size_t listed = lines - first;
  results.nodes.resize(std::min(row_lines, listed));
  results.details.resize(std::min(row_lines, listed - results.nodes.size()));
  results.sprinklers.resize(listed - results.nodes.size() - results.details.size());
  const ListLines lists(reader.lines(), first, header.row_count, results);
  if (const std::optional<size_t> faulty = ReadLists(lists, first)) {
    reader.PassTo(*faulty);
    reader.Fail("IS NOT A LINE OF " + std::to_string(lists.ValuesAt(*faulty)) + " NUMBERS");
  }
  if (listed < 2 * row_lines) reader.EndsTooEarly();
  return results;
}

void PutInNodeOrder(ResultsFile& results) {
  const ResultsHeader& h = results.header;
  const auto given_head = [&](float node) {
    if (h.calc_mode == 1) return node == h.design_node;
    return std::find(h.supply_nodes.begin(), h.supply_nodes.end(), node) != h.supply_nodes.end();
  };
  const size_t rows = std::min(results.nodes.size(), results.details.size());
  std::vector<size_t> order(rows);
  std::iota(order.begin(), order.end(), size_t{0});
  std::vector<std::tuple<float, bool, float>> key(rows);
  for (size_t i = 0; i < rows; ++i) {
    const NodeLine& line = results.nodes[i];
    key[i] = {line.own, given_head(line.other), line.other};
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key[a] < key[b]; });
  std::vector<NodeLine> nodes(rows);
  std::vector<DetailLine> details(rows);
  for (size_t i = 0; i < rows; ++i) {
    nodes[i] = results.nodes[order[i]];
    details[i] = results.details[order[i]];
  }
  std::move(nodes.begin(), nodes.end(), results.nodes.begin());
  std::move(details.begin(), details.end(), results.details.begin());
  std::stable_sort(results.sprinklers.begin(), results.sprinklers.end(),
                   [](const SprinklerLine& a, const SprinklerLine& b) { return a.node < b.node; });
}

}  // namespace vork::menu
