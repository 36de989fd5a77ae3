// Reading the results file line by line.
#include "menu/results/results_reader.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

#include "common/fault.h"
#include "common/item_reader.h"
#include "common/number_literal.h"
#include "menu/common/menu_error.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

using namespace results_line;

class LineReader {
 public:
  LineReader(const std::string& bytes, std::string file_name)
      : lines_(LineViews(bytes)), file_name_(std::move(file_name)) {}

  bool AtEnd() const { return next_ >= lines_.size(); }
  std::string_view Line() {
    if (AtEnd()) throw MenuError("RESULTS FILE " + file_name_ + " ENDS TOO EARLY");
    return lines_[next_++];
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

  for (int i = 0; i < header.row_count; ++i) {
    const std::array<float, kNodeValues> v = reader.Values<kNodeValues>();
    results.nodes.push_back({v[kNodeOwn], v[kNodeFar], v[kNodeFlow], v[kNodeDischarge],
                             v[kNodeOutflow], v[kNodePressure]});
  }
  for (int i = 0; i < header.row_count; ++i) {
    const std::array<float, kDetailValues> v = reader.Values<kDetailValues>();
    DetailLine line;
    std::copy(v.begin(), v.end(), line.values.begin());
    results.details.push_back(line);
  }
  while (!reader.AtEnd()) {
    const std::array<float, kSprinklerValues> v = reader.Values<kSprinklerValues>();
    results.sprinklers.push_back({v[kSprinklerNode], v[kSprinklerPressure],
                                  v[kSprinklerDischarge], v[kSprinklerKFactor]});
  }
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
