// Reading and checking the TOML project description. Every table is read to its end whatever
// faults it holds, so that the engineer gets every fault of the text at once; a key is faulted
// once, and what depends on a faulted value is not checked again.
#include "menu/project/project_description.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cmath>
#include <functional>
#include <future>
#include <iterator>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>
#include <type_traits>

#include "menu/common/as_written.h"
#include "menu/project/c_factor_codes.h"
#include "menu/project/description_tree.h"
#include "menu/project/design_requirements.h"
#include "menu/project/fittings.h"
#include "menu/common/menu_error.h"
#include "menu/common/own_thread.h"
#include "menu/project/network_index.h"
#include "menu/project/physical_ranges.h"
#include "menu/project/pipe_sizes.h"
#include "menu/project/plain_toml.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

// Node numbers fit the project file's 16-bit fields; 10000 is the calculation's reserved node.
constexpr int kMaxNodeNumber = 32767;
constexpr int kReservedNodeNumber = 10000;
constexpr int kMaxSupplies = 3;
constexpr int kMaxDevices = 5;     // pumps, and meters, that the calculation has room for
// 2 x (elements + 1) element rows fit the calculation's 16-bit row numbers.
constexpr int kMaxElements = 16382;
constexpr size_t kMaxPartyText = 80;  // characters of a name on the summary sheet

int LineOf(const TreeNode* node) { return node != nullptr ? node->line() : 0; }

// The faults found so far, the first kMostFaultsListed of them kept.
class Faults {
 public:
  void Add(const TreeNode* where, const std::string& subject, const std::string& message) {
    if (list_.size() >= kMostFaultsListed) {
      ++unlisted_;
      return;
    }
    list_.push_back({LineOf(where), subject, message});
  }
  // The keys of a subject whose values were faulted: a check that reads them again is not made.
  void MarkFaulted(const std::string& subject, std::string_view key) {
    faulted_.emplace(subject, key);
  }
  bool Faulted(const std::string& subject, std::string_view key) const {
    return faulted_.count({subject, std::string(key)}) != 0;
  }
  bool Empty() const { return list_.empty(); }
  size_t Count() const { return list_.size() + unlisted_; }
  // The faults another list found, after those of this one, as though found here.
  void TakeFrom(Faults& other) {
    for (DescriptionFault& fault : other.list_) {
      if (list_.size() >= kMostFaultsListed) {
        ++unlisted_;
        continue;
      }
      list_.push_back(std::move(fault));
    }
    unlisted_ += other.unlisted_;
    faulted_.merge(other.faulted_);
  }
  void MoveInto(DescriptionReading& reading) {
    // In the order of the text; those of no line of their own (a table missing) last.
    const auto order = [](const DescriptionFault& f) { return f.line > 0 ? f.line : INT_MAX; };
    std::stable_sort(list_.begin(), list_.end(),
                     [&](const DescriptionFault& a, const DescriptionFault& b) {
                       return order(a) < order(b);
                     });
    reading.faults = std::move(list_);
    reading.unlisted_faults = unlisted_;
  }

 private:
  std::vector<DescriptionFault> list_;
  size_t unlisted_ = 0;
  std::set<std::pair<std::string, std::string>> faulted_;
};

// The edits (a letter changed, added, dropped or two swapped) that make one key of another.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The known key nearest a misspelt one, where it is near enough to be meant: a letter or two
// off in a short key, a third of the letters in a long one.
std::optional<std::string_view> NearestKey(std::string_view key,
                                           std::initializer_list<std::string_view> keys) {
  std::optional<std::string_view> nearest;
  size_t best = 0;
  const std::string lower = Lower(std::string(key));
  for (std::string_view known : keys) {
    const size_t distance = EditDistance(lower, known);
    if (!nearest || distance < best) {
      nearest = known;
      best = distance;
    }
  }
  const size_t allowed = std::max<size_t>(1, std::min<size_t>(3, key.size() / 3));
  if (!nearest || best > allowed) return std::nullopt;
  return nearest;
}

// Keys an older description wrote in another place, with the key to write now.
struct MovedKey {
  std::string_view key;
  std::string_view now;
};

// A table of the description whose keys are all known: a misspelt key would otherwise drop a
// sprinkler or a pipe without a word. Each key is faulted once at most.
class Entry {
 public:
  Entry(const TreeNode& table, std::string subject, std::initializer_list<std::string_view> keys,
        Faults& faults, std::initializer_list<MovedKey> moved = {})
      : table_(table), subject_(std::move(subject)), faults_(faults) {
    for (const auto& [name, value] : table.Entries()) {
      if (std::find(keys.begin(), keys.end(), name) != keys.end()) continue;
      faulted_.insert(std::string(name));
      const auto was = std::find_if(moved.begin(), moved.end(),
                                    [&key = name](const MovedKey& m) { return m.key == key; });
      if (was != moved.end()) {
        faults_.Add(value, subject_,
                    subject_ + ": " + Upper(Printable(name)) + " IS NOW WRITTEN AS " +
                        std::string(was->now));
        continue;
      }
      std::string message = "UNKNOWN KEY '" + Printable(name) + "' ON " + subject_;
      if (const auto nearest = NearestKey(name, keys)) {
        message += "; DID YOU MEAN '" + std::string(*nearest) + "'?";
      } else {
        message += "; THE KEYS ARE " + KeyList(keys);
      }
      faults_.Add(value, subject_, message);
    }
  }

  bool Has(std::string_view key) const { return table_.Contains(key); }
  // Whether the key's value was read without a fault.
  bool Ok(std::string_view key) const { return faulted_.empty() || faulted_.count(key) == 0; }

  // Notes a fault of the key's value (of the table where the key is missing), once per key.
  void Fault(std::string_view key, const std::string& what) {
    if (!faulted_.insert(std::string(key)).second) return;
    faults_.MarkFaulted(subject_, key);
    faults_.Add(&Node(key), subject_, subject_ + ": " + what);
  }
  // Notes the fault unless `ok`; whether the value passed. `what` is the fault's words, or what
  // makes them where they take some making: every node and pipe of a description passes a
  // dozen checks, and words made for each would cost more than the checks.
  template <typename Words>
  bool Require(bool ok, std::string_view key, Words&& what) {
    if (!ok) {
      if constexpr (std::is_invocable_v<Words>) {
        Fault(key, what());
      } else {
        Fault(key, what);
      }
    }
    return ok && Ok(key);
  }

  // A number within the range of its kind: a value beyond it is refused before any figure is
  // worked out from it, so that none reaches the limits of single precision.
  double Real(std::string_view key, const PhysicalRange& range,
              std::optional<double> fallback = std::nullopt) {
    const TreeNode* node = table_.Get(key);
    if (node == nullptr) return Missing(key, fallback);
    const auto value = node->Number();
    if (value && std::isfinite(*value)) {
      if (*value >= range.low && *value <= range.high) return *value;
      Fault(key, Name(key) + " MUST LIE FROM " + Decimal(range.low) + " TO " +
                     Decimal(range.high) + (*range.unit != 0 ? " " + std::string(range.unit) : ""));
      return fallback.value_or(0.0);
    }
    if (const auto text = node->Text(); text && SizeOfText(*text)) {
      Fault(key, Name(key) + " IS WRITTEN AS A NUMBER OF INCHES: " + std::string(key) + " = " +
                     Plain(static_cast<float>(*SizeOfText(*text))));
    } else {
      Fault(key, Name(key) + " IS NOT A NUMBER");
    }
    return fallback.value_or(0.0);
  }

  int Integer(std::string_view key, std::optional<int> fallback = std::nullopt) {
    const TreeNode* node = table_.Get(key);
    if (node == nullptr) {
      return static_cast<int>(
          Missing(key, fallback ? std::optional<double>(*fallback) : std::nullopt));
    }
    const auto value = node->Integer();
    if (!value || *value < -32768 || *value > 32767) {
      Fault(key, Name(key) + " IS NOT A WHOLE NUMBER");
      return fallback.value_or(0);
    }
    return static_cast<int>(*value);
  }

  bool Flag(std::string_view key) {
    const TreeNode* node = table_.Get(key);
    if (node == nullptr) return false;
    const auto value = node->Boolean();
    if (!value) Fault(key, Name(key) + " IS true OR false");
    return value.value_or(false);
  }

  std::string Text(std::string_view key, std::optional<std::string> fallback = std::nullopt) {
    const TreeNode* node = table_.Get(key);
    if (node == nullptr) {
      if (!fallback) Fault(key, Name(key) + " IS MISSING");
      return fallback.value_or("");
    }
    const auto value = node->Text();
    if (!value) {
      Fault(key, Name(key) + " IS NOT A TEXT");
      return fallback.value_or("");
    }
    // A line end in a title would split the project file's line, a NUL end it, an escape
    // steer the terminal: no text of a project holds a control character.
    for (const char c : *value) {
      if (IsControlCharacter(c)) {
        Fault(key, Name(key) + " HOLDS A CONTROL CHARACTER (CODE " +
                       std::to_string(static_cast<unsigned char>(c)) + ")");
        return fallback.value_or("");
      }
    }
    return std::string(*value);
  }

  const TreeNode& Node(std::string_view key) const {
    const TreeNode* node = table_.Get(key);
    return node != nullptr ? *node : table_;
  }
  const TreeNode& table() const { return table_; }
  const std::string& subject() const { return subject_; }
  Faults& faults() { return faults_; }

  static std::string Name(std::string_view key) { return Upper(std::string(key)); }

 private:
  static std::string KeyList(std::initializer_list<std::string_view> keys) {
    std::string list;
    for (std::string_view key : keys) list += (list.empty() ? "" : ", ") + std::string(key);
    return list;
  }
  double Missing(std::string_view key, std::optional<double> fallback) {
    if (!fallback) Fault(key, Name(key) + " IS MISSING");
    return fallback.value_or(0.0);
  }

  const TreeNode& table_;
  std::string subject_;
  Faults& faults_;
  std::set<std::string, std::less<>> faulted_;
};

// A sprinkler K-factor above 1 and below 100. The calculation takes a K-factor of exactly 1 in
// its network file for "the default K-factor", so a K-factor that its 7-digit number text
// rounds to 1 (1.0000004) would silently become the default one.
void RequireKFactor(Entry& entry, std::string_view key, double given) {
  const auto Name = [key] { return Upper(std::string(key)); };
  const float k_factor = static_cast<float>(given);
  if (!entry.Require(k_factor > 1 && k_factor < 100, key,
                     [&] { return Name() + " MUST LIE ABOVE 1 AND BELOW 100"; })) {
    return;
  }
  entry.Require(AsWritten(k_factor) != 1, key, [&] {
    return Name() + " " + Decimal(given) + " READS AS 1 IN THE NETWORK FILE, THE " +
           "CALCULATION'S MARK FOR THE DEFAULT K-FACTOR: GIVE AT LEAST 1.000001";
  });
}

// The tables of an array of tables ([[pipe]] ...); none when the key is absent.
std::vector<const TreeNode*> TablesOf(const TreeNode& root, std::string_view key,
                                         Faults& faults) {
  std::vector<const TreeNode*> tables;
  const TreeNode* node = root.Get(key);
  if (node == nullptr) return tables;
  const TreeNode* array = node->AsArray();
  if (array == nullptr) {
    faults.Add(node, "",
               Upper(std::string(key)) + " MUST BE WRITTEN AS [[" + std::string(key) +
                   "]] TABLES");
    return tables;
  }
  for (const auto& [unnamed, item] : array->Entries()) {
    const TreeNode* table = item->AsTable();
    if (table == nullptr) {
      faults.Add(item, "", "EVERY " + Upper(std::string(key)) + " MUST BE A TABLE");
      continue;
    }
    tables.push_back(table);
  }
  return tables;
}

// A [table] of the description; none (and a fault where it must be there) when it is missing.
const TreeNode* TableOf(const TreeNode& root, std::string_view key, bool required,
                           Faults& faults) {
  const TreeNode* node = root.Get(key);
  if (node != nullptr && node->AsTable() != nullptr) return node->AsTable();
  if (node != nullptr || required) {
    faults.Add(node, "", "THE [" + std::string(key) + "] TABLE IS MISSING");
  }
  return nullptr;
}

// "NODE 134" where the table's key gives a usable number, else "NODE TABLE 3".
std::string SubjectOf(const TreeNode& table, std::string_view key, const std::string& what,
                      int count) {
  const TreeNode* node = table.Get(key);
  const auto number = node != nullptr ? node->Integer() : std::nullopt;
  if (number && *number >= 1 && *number <= kMaxNodeNumber) {
    return what + " " + std::to_string(*number);
  }
  return what + " TABLE " + std::to_string(count);
}

void ReadProjectTable(const TreeNode& root, Project& project, Faults& faults) {
  const TreeNode* table = TableOf(root, "project", true, faults);
  if (table == nullptr) return;
  Entry entry(*table, "PROJECT",
              {"name", "title", "location", "owner", "building", "designer", "contractor",
               "authority"},
              faults);
  project.name = Upper(entry.Text("name"));
  const bool dos_name = !project.name.empty() && project.name.size() <= 8 &&
                        std::all_of(project.name.begin(), project.name.end(), [](unsigned char c) {
                          return std::isalnum(c) != 0;
                        });
  entry.Require(dos_name, "name", "NAME MUST BE 1 TO 8 LETTERS OR DIGITS");
  project.title = entry.Text("title");
  entry.Require(project.title.find('"') == std::string::npos && project.title.size() <= 60,
                "title", "TITLE MUST BE AT MOST 60 CHARACTERS WITHOUT DOUBLE QUOTES");
  ProjectParties& p = project.parties;
  const std::pair<std::string_view, std::string*> parties[] = {
      {"location", &p.location},     {"owner", &p.owner},
      {"building", &p.building},     {"designer", &p.designer},
      {"contractor", &p.contractor}, {"authority", &p.authority}};
  for (const auto& [key, value] : parties) {
    *value = entry.Text(key, "");
    entry.Require(value->size() <= kMaxPartyText, key,
                  Entry::Name(key) + " MUST BE AT MOST 80 CHARACTERS");
  }
}

int NodeNumber(Entry& entry, std::string_view key) {
  const int number = entry.Integer(key);
  entry.Require(number >= 1 && number <= kMaxNodeNumber && number != kReservedNodeNumber, key, [] {
    return "NODE NUMBERS RUN FROM 1 TO " + std::to_string(kMaxNodeNumber) + ", WITHOUT " +
           std::to_string(kReservedNodeNumber);
  });
  return number;
}

// "2026-11-03" from a TOML date or from a text of that form; none for anything else.
std::optional<std::string> DateOf(const TreeNode& node) {
  if (const auto date = node.Date()) {
    return Format("%04d-%02d-%02d", date->year, date->month, date->day);
  }
  const auto given = node.Text();
  if (!given) return std::nullopt;
  const std::optional<std::string> text(*given);
  // Digits where the form has them, nothing else: sscanf alone would pass a leading line end.
  for (size_t i = 0; i < text->size(); ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? (*text)[i] != '-' : !std::isdigit(static_cast<unsigned char>((*text)[i]))) {
      return std::nullopt;
    }
  }
  int year = 0, month = 0, day = 0;
  char rest = 0;
  if (text->size() != 10 || std::sscanf(text->c_str(), "%4d-%2d-%2d%c", &year, &month, &day,
                                        &rest) != 3) {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return *text;
}

// A supply's flow test: `test = { static = 80, residual = 60, flow = 500, location = "...",
// date = 2026-11-03 }`. The supply line through the two pressures must fall as the flow grows.
std::optional<FlowTest> ReadFlowTest(Entry& supply) {
  const TreeNode& node = supply.Node("test");
  const TreeNode* table = node.AsTable();
  if (table == nullptr) {
    supply.Fault("test", "TEST MUST BE A TABLE { static = ..., residual = ..., flow = ... }");
    return std::nullopt;
  }
  Entry entry(*table, supply.subject() + " TEST",
              {"static", "residual", "flow", "location", "date"}, supply.faults());
  FlowTest test;
  test.static_pressure = static_cast<float>(entry.Real("static", kPressureRange));
  test.residual_pressure = static_cast<float>(entry.Real("residual", kPressureRange));
  test.flow = static_cast<float>(entry.Real("flow", kFlowRange));
  test.location = entry.Text("location", "");
  entry.Require(test.static_pressure > 0, "static", "STATIC PRESSURE MUST BE ABOVE 0");
  if (entry.Ok("static")) {
    entry.Require(test.residual_pressure >= 0 && test.residual_pressure < test.static_pressure,
                  "residual", "RESIDUAL PRESSURE MUST LIE FROM 0 TO BELOW THE STATIC PRESSURE");
  }
  entry.Require(test.flow > 0, "flow", "TEST FLOW MUST BE ABOVE 0");
  entry.Require(test.location.size() <= 60, "location", "LOCATION MUST BE AT MOST 60 CHARACTERS");
  if (entry.Has("date")) {
    const std::optional<std::string> date = DateOf(entry.Node("date"));
    entry.Require(date.has_value(), "date", "DATE IS WRITTEN AS 2026-11-03 (YEAR-MONTH-DAY)");
    test.date = date.value_or("");
  }
  return test;
}

// x and y, the node's place on the plan: both or neither.
void ReadPlanPosition(Entry& entry, ProjectNode& node) {
  if (!entry.Has("x") && !entry.Has("y")) return;
  node.x = static_cast<float>(entry.Real("x", kPlanPositionRange));
  node.y = static_cast<float>(entry.Real("y", kPlanPositionRange));
  node.placed = entry.Ok("x") && entry.Ok("y");
}

// The node numbers declared, for the elements' ends to be checked against, with the table of
// each (which knows its line): a place for every number a node may have.
class Declared {
 public:
  Declared() : tables_(kMaxNodeNumber + 1, nullptr) {}
  // False where the number is declared already.
  bool Add(int number, const TreeNode* table) {
    const TreeNode*& place = tables_.at(static_cast<size_t>(number));
    if (place != nullptr) return false;
    place = table;
    return true;
  }
  // The table that declares the number; none where none does.
  const TreeNode* TableOf(int number) const {
    return number >= 0 && number <= kMaxNodeNumber ? tables_[static_cast<size_t>(number)] : nullptr;
  }
  bool Has(int number) const { return TableOf(number) != nullptr; }

 private:
  std::vector<const TreeNode*> tables_;
};

// Tables converted in up to four pieces side by side, each piece with a list of faults of its
// own, and put together in their order: for the first reading of a description, which counts
// only where it finds no fault at all (a fault has the text read again by toml++, whose nodes
// know their lines, table after table).
constexpr size_t kPieceTables = 2000;
constexpr size_t kMostPieces = 4;

template <typename Convert>
auto ConvertInPieces(const std::vector<const TreeNode*>& tables, Faults& faults,
                     const Convert& convert) {
  using Item = std::invoke_result_t<const Convert&, size_t, Faults&>;
  struct Piece {
    std::vector<Item> items;
    Faults faults;
  };
  const auto piece = [&convert](size_t first, size_t last) {
    Piece made;
    made.items.reserve(last - first);
    for (size_t i = first; i < last; ++i) made.items.push_back(convert(i, made.faults));
    return made;
  };
  std::vector<Item> items;
  items.reserve(tables.size());
  for (Piece& made : PiecesMade(EvenBounds(tables.size(), kPieceTables, kMostPieces), piece)) {
    std::move(made.items.begin(), made.items.end(), std::back_inserter(items));
    faults.TakeFrom(made.faults);
  }
  return items;
}

// A [[node]] table's node, and whether its number was read without a fault (a node of a number
// with a fault is not declared).
struct ReadNode {
  ProjectNode node;
  bool numbered = false;
};

ReadNode ReadNodeTable(const TreeNode& table, int count, Faults& faults) {
  Entry entry(table, SubjectOf(table, "number", "NODE", count),
              {"number", "elevation", "k_factor", "outflow", "unusual_k_factor", "coverage", "open",
               "x", "y"},
              faults);
  ProjectNode node;
  node.number = NodeNumber(entry, "number");
  node.elevation = static_cast<float>(entry.Real("elevation", kElevationRange));
  const double k_factor = entry.Real("k_factor", kNodeKFactorRange, 0.0);
  node.k_factor = static_cast<float>(k_factor);
  node.outflow = static_cast<float>(entry.Real("outflow", kFlowRange, 0.0));
  node.unusual_k_factor = entry.Flag("unusual_k_factor");
  node.coverage = static_cast<float>(entry.Real("coverage", kCoverageRange, 0.0));
  if (k_factor != 0) RequireKFactor(entry, "k_factor", k_factor);
  entry.Require(node.coverage == 0 || node.k_factor != 0, "coverage",
                "COVERAGE IS THE AREA OF A SPRINKLER: THE NODE HAS NO K_FACTOR");
  if (entry.Has("open")) {
    node.open = entry.Flag("open");
    entry.Require(node.k_factor != 0, "open",
                  "OPEN SAYS WHETHER THE NODE'S SPRINKLER FLOWS: THE NODE HAS NO K_FACTOR");
  }
  ReadPlanPosition(entry, node);
  return {node, entry.Ok("number")};
}

// A node declared twice: the second is faulted at its number, as any fault of its table.
void FaultTwiceDeclared(const TreeNode& table, int count, int number, Faults& faults) {
  const std::string subject = SubjectOf(table, "number", "NODE", count);
  faults.MarkFaulted(subject, "number");
  faults.Add(table.Get("number"), subject,
             subject + ": NODE " + std::to_string(number) + " IS DECLARED TWICE");
}

Declared ReadNodes(const TreeNode& root, Project& project, Faults& faults, bool in_pieces) {
  Declared seen;
  const auto add = [&](Entry& entry, std::string_view key, const ProjectNode& node) {
    if (!entry.Ok(key)) return;
    if (!entry.Require(seen.Add(node.number, &entry.table()), key, [&] {
          return "NODE " + std::to_string(node.number) + " IS DECLARED TWICE";
        })) {
      return;
    }
    project.nodes.push_back(node);
  };
  int count = 0;
  const std::vector<const TreeNode*> supplies = TablesOf(root, "supply", faults);
  for (const TreeNode* table : supplies) {
    Entry entry(*table, SubjectOf(*table, "node", "SUPPLY NODE", ++count),
                {"node", "elevation", "pressure", "test", "hose_allowance", "supply_model", "x",
                 "y"},
                faults);
    Supply supply;
    supply.node = NodeNumber(entry, "node");
    supply.elevation = static_cast<float>(entry.Real("elevation", kElevationRange));
    supply.pressure = static_cast<float>(entry.Real("pressure", kPressureRange, 0.0));
    if (entry.Has("test")) supply.test = ReadFlowTest(entry);
    supply.hose_allowance = static_cast<float>(entry.Real("hose_allowance", kFlowRange, 0.0));
    const std::string model = entry.Text("supply_model", "pressure");
    if (entry.Require(model == "pressure" || model == "curve", "supply_model",
                      "SUPPLY_MODEL IS \"pressure\" OR \"curve\"")) {
      supply.model = model == "curve" ? SupplyModel::kCurve : SupplyModel::kPressure;
    }
    if (supply.model == SupplyModel::kCurve) {
      entry.Require(entry.Has("test"), "supply_model",
                    "SUPPLY_MODEL = \"curve\" TAKES THE SUPPLY AS ITS FLOW TEST: GIVE THE TEST");
      entry.Require(!entry.Has("pressure"), "pressure",
                    "A SUPPLY TAKEN AS ITS TEST CURVE HAS NO PRESSURE OF ITS OWN: DELETE "
                    "pressure");
    }
    project.supplies.push_back(supply);
    ProjectNode node{supply.node, supply.elevation, 0, 0};
    ReadPlanPosition(entry, node);
    add(entry, "node", node);
  }
  if (supplies.empty() || supplies.size() > kMaxSupplies) {
    faults.Add(supplies.size() > kMaxSupplies ? supplies.back() : nullptr, "",
               "A PROJECT HAS 1 TO 3 [[supply]] TABLES");
  }
  const std::vector<const TreeNode*> tables = TablesOf(root, "node", faults);
  project.nodes.reserve(project.nodes.size() + tables.size());
  if (!in_pieces) {
    // Each node declared as it is read, so that a node declared twice is faulted with the
    // rest of its table's faults.
    for (size_t i = 0; i < tables.size(); ++i) {
      Faults own;
      const ReadNode read = ReadNodeTable(*tables[i], static_cast<int>(i) + 1, own);
      faults.TakeFrom(own);
      if (!read.numbered) continue;
      if (!seen.Add(read.node.number, tables[i])) {
        FaultTwiceDeclared(*tables[i], static_cast<int>(i) + 1, read.node.number, faults);
        continue;
      }
      project.nodes.push_back(read.node);
    }
    return seen;
  }
  const std::vector<ReadNode> read =
      ConvertInPieces(tables, faults, [&tables](size_t i, Faults& own) {
        return ReadNodeTable(*tables[i], static_cast<int>(i) + 1, own);
      });
  for (size_t i = 0; i < read.size(); ++i) {
    if (!read[i].numbered) continue;
    if (!seen.Add(read[i].node.number, tables[i])) {
      FaultTwiceDeclared(*tables[i], static_cast<int>(i) + 1, read[i].node.number, faults);
      continue;
    }
    project.nodes.push_back(read[i].node);
  }
  return seen;
}

// The plan view needs every node's place: a node left out would stand nowhere on it.
void RequirePlanPositions(const Declared& declared, const Project& project, Faults& faults) {
  std::string unplaced;
  const TreeNode* first = nullptr;
  size_t placed = 0;
  for (const ProjectNode& node : project.nodes) {
    if (node.placed) {
      ++placed;
      continue;
    }
    if (first == nullptr) first = declared.TableOf(node.number);
    unplaced += (unplaced.empty() ? "" : ", ") + std::to_string(node.number);
  }
  if (placed == 0 || placed == project.nodes.size()) return;
  faults.Add(first, "NODE",
             "NODES " + unplaced + " GIVE NO x AND y: GIVE THE PLAN POSITION ON EVERY NODE AND "
             "SUPPLY, OR ON NONE");
}

void RequireNode(const Declared& declared, Entry& entry, std::string_view key, int number) {
  if (!entry.Ok(key)) return;
  entry.Require(declared.Has(number), key,
                [number] { return "NODE " + std::to_string(number) + " IS NOT DECLARED"; });
}

// The hazard as the summary sheet names it: the classes by their names, any other text as
// written.
std::string HazardName(const std::string& hazard) {
  static const std::pair<std::string_view, std::string_view> kClasses[] = {
      {"light", "light hazard"},
      {"ordinary group 1", "ordinary hazard group 1"},
      {"ordinary group 2", "ordinary hazard group 2"},
      {"extra group 1", "extra hazard group 1"},
      {"extra group 2", "extra hazard group 2"}};
  const std::string lower = Lower(hazard);
  for (const auto& [key, name] : kClasses) {
    if (lower == key) return std::string(name);
  }
  return hazard;
}

// `cushion = { psi = 5 }` or `cushion = { percent = 10 }`.
void ReadCushion(Entry& design, Cushion& cushion) {
  const TreeNode* table = design.Node("cushion").AsTable();
  if (table == nullptr || table->size() != 1) {
    design.Fault("cushion", "CUSHION IS WRITTEN AS { psi = 5 } OR { percent = 10 }");
    return;
  }
  Entry entry(*table, "DESIGN CUSHION", {"psi", "percent"}, design.faults());
  if (entry.Has("psi")) {
    cushion.value = static_cast<float>(entry.Real("psi", kPressureRange));
    if (entry.Require(cushion.value > 0, "psi", "A CUSHION IN PSI LIES ABOVE 0")) {
      cushion.kind = Cushion::Kind::kPsi;
    }
  } else if (entry.Has("percent")) {
    cushion.value = static_cast<float>(entry.Real("percent", kPercentRange));
    if (entry.Require(cushion.value > 0 && cushion.value < 100, "percent",
                      "A CUSHION IN PERCENT LIES ABOVE 0 AND BELOW 100")) {
      cushion.kind = Cushion::Kind::kPercent;
    }
  }
}

// The design basis: what the hazard asks of the sprinklers, the hose demand and the margin.
void ReadDesign(const TreeNode& root, Project& project, Faults& faults) {
  const TreeNode* table = TableOf(root, "design", false, faults);
  if (table == nullptr) return;
  Entry entry(*table, "DESIGN",
              {"hazard", "occupancy", "system", "density", "area", "coverage", "min_pressure",
               "hose_inside", "hose_outside", "cushion", "test_max_age", "area_search"},
              faults);
  DesignBasis& d = project.design;
  d.area_search = entry.Flag("area_search");
  d.hazard = HazardName(entry.Text("hazard", ""));
  d.occupancy = entry.Text("occupancy", "");
  entry.Require(d.hazard.size() <= 60 && d.occupancy.size() <= 60, "hazard",
                "HAZARD AND OCCUPANCY MUST BE AT MOST 60 CHARACTERS");
  if (entry.Has("system")) {
    static const std::pair<std::string_view, SystemType> kSystems[] = {
        {"wet", SystemType::kWet},
        {"dry", SystemType::kDry},
        {"preaction", SystemType::kPreaction},
        {"deluge", SystemType::kDeluge},
        {"antifreeze", SystemType::kAntifreeze}};
    const std::string system = Lower(entry.Text("system"));
    for (const auto& [name, type] : kSystems) {
      if (system == name) d.system = type;
    }
    entry.Require(d.system != SystemType::kNotGiven, "system",
                  "SYSTEM IS \"wet\", \"dry\", \"preaction\", \"deluge\" OR \"antifreeze\"");
  }
  d.density = static_cast<float>(entry.Real("density", kDensityRange, 0.0));
  d.area = static_cast<float>(entry.Real("area", kAreaRange, 0.0));
  d.coverage = static_cast<float>(entry.Real("coverage", kCoverageRange, 0.0));
  if (entry.Ok("density") && entry.Ok("area") && (d.density > 0) != (d.area > 0)) {
    entry.Fault(d.density > 0 ? "area" : "density",
                "THE DESIGN BASIS NEEDS BOTH density (GPM PER SQ FT) AND area (SQ FT)");
  }
  d.min_pressure = static_cast<float>(entry.Real("min_pressure", kPressureRange, 7.0));
  entry.Require(d.min_pressure > 0, "min_pressure", "MIN_PRESSURE MUST BE ABOVE 0");
  d.hose_inside = static_cast<float>(entry.Real("hose_inside", kFlowRange, 0.0));
  d.hose_outside = static_cast<float>(entry.Real("hose_outside", kFlowRange, 0.0));
  if (entry.Has("cushion")) ReadCushion(entry, d.cushion);
  d.test_max_age = entry.Integer("test_max_age", 12);
  entry.Require(d.test_max_age >= 1 && d.test_max_age <= 600, "test_max_age",
                "TEST_MAX_AGE IS A WHOLE NUMBER OF MONTHS FROM 1 TO 600");

  // A supply taken as its test curve is calculated with the cushion taken off the curve: a
  // cushion in psi must leave some of the static pressure.
  for (const Supply& supply : project.supplies) {
    if (supply.model != SupplyModel::kCurve || !supply.test ||
        d.cushion.kind != Cushion::Kind::kPsi) {
      continue;
    }
    entry.Require(d.cushion.value < supply.test->static_pressure, "cushion",
                  "A CUSHION OF " + Plain(d.cushion.value) + " PSI LEAVES NOTHING OF SUPPLY NODE " +
                      std::to_string(supply.node) + "'S STATIC PRESSURE OF " +
                      Plain(supply.test->static_pressure) + " PSI");
  }

  // The hose demand is drawn at the supply; with several supplies each gives its own.
  if (d.hose_inside + d.hose_outside > 0 && !project.supplies.empty()) {
    const std::string_view key = d.hose_inside > 0 ? "hose_inside" : "hose_outside";
    if (!entry.Require(project.supplies.size() == 1, key,
                       "WITH " + std::to_string(project.supplies.size()) +
                           " SUPPLIES, WRITE THE HOSE DEMAND AS hose_allowance ON THE SUPPLY "
                           "THAT GIVES IT")) {
      return;
    }
    Supply& supply = project.supplies.front();
    if (entry.Require(supply.hose_allowance == 0, key,
                      "GIVE THE HOSE DEMAND ONCE: hose_inside AND hose_outside HERE, OR "
                      "hose_allowance ON THE SUPPLY")) {
      supply.hose_inside = d.hose_inside;
      supply.hose_outside = d.hose_outside;
      supply.hose_allowance =
          static_cast<float>(static_cast<double>(d.hose_inside) + d.hose_outside);
    }
  }
}

// With a design basis every open sprinkler protects an area: its own coverage or the basis's.
void RequireCoverages(const TreeNode& root, const Project& project, Faults& faults) {
  if (!project.design.Given() || project.design.coverage > 0) return;
  std::string nodes;
  for (const ProjectNode& node : project.nodes) {
    if (node.k_factor == 0 || node.coverage > 0) continue;
    nodes += (nodes.empty() ? "" : ", ") + std::to_string(node.number);
  }
  if (nodes.empty()) return;
  faults.Add(root.Get("design"), "DESIGN",
             "DESIGN: COVERAGE IS MISSING: THE SPRINKLERS AT NODES " + nodes +
                 " GIVE NO coverage OF THEIR OWN (SQ FT PER SPRINKLER)");
}

// The inside diameter: given, or from the nominal size and the schedule (the project's default
// schedule where the pipe gives none). A given inside diameter wins over the table.
void ReadPipeSize(Entry& entry, const Calculation& c, ProjectElement& pipe) {
  if (entry.Has("nominal")) {
    pipe.nominal = static_cast<float>(entry.Real("nominal", kDiameterRange));
    if (!entry.Require(IsNominalSize(pipe.nominal), "nominal", [&] {
          return "NOMINAL SIZE " + Plain(pipe.nominal) + " IN IS NOT KNOWN; THE SIZES ARE " +
                 NominalSizesText();
        })) {
      pipe.nominal = 0;
    }
  }
  if (entry.Has("diameter")) {
    pipe.diameter = static_cast<float>(entry.Real("diameter", kDiameterRange));
    if (entry.Has("schedule")) {
      entry.Fault("schedule", "GIVE THE SCHEDULE OR THE INSIDE DIAMETER, NOT BOTH");
    }
    return;
  }
  if (!entry.Ok("nominal")) return;
  if (!entry.Require(pipe.nominal != 0, "nominal",
                     "GIVE THE NOMINAL SIZE (AND SCHEDULE) OR THE INSIDE DIAMETER")) {
    return;
  }
  pipe.schedule = entry.Integer("schedule", c.default_schedule);
  if (entry.Require(pipe.schedule == 10 || pipe.schedule == 40, "schedule",
                    "SCHEDULE IS 10 OR 40 (STEEL PIPE)")) {
    pipe.diameter = *SteelInsideDiameter(pipe.nominal, pipe.schedule);
  }
}

// The real C-factor: by type code (as older projects give it), or given, or the project's
// default C-factor; and the type code the calculation gets for it.
void ReadPipeCFactor(Entry& entry, const Calculation& c, ProjectElement& pipe) {
  if (entry.Has("type")) {
    if (entry.Has("c_factor")) {
      entry.Fault("c_factor", "GIVE THE C_FACTOR OR THE TYPE, NOT BOTH");
    }
    pipe.type = entry.Integer("type");
    if (entry.Require(pipe.type >= kFirstTypeCode && pipe.type <= kLastTypeCode, "type",
                      "C-FACTOR TYPE RUNS FROM 1 TO 11")) {
      pipe.c_factor = CFactorOfTypeCode(pipe.type, c.default_c_factor);
    }
    return;
  }
  pipe.c_factor = entry.Integer("c_factor", c.default_c_factor);
  if (entry.Require(pipe.c_factor >= 40 && pipe.c_factor <= 160, "c_factor",
                    "C_FACTOR MUST LIE FROM 40 TO 160")) {
    pipe.type = TypeCodeForCFactor(pipe.c_factor, c.default_c_factor);
  }
}

// `fittings = { elbow_90 = 2, tee = 1 }`: counts by name; their equivalent length, and the
// lengths the calculation gets.
void ReadFittings(Entry& entry, const Calculation& c, ProjectElement& pipe) {
  if (entry.Has("fittings")) {
    const TreeNode* table = entry.Node("fittings").AsTable();
    if (table == nullptr) {
      entry.Fault("fittings", "FITTINGS ARE WRITTEN AS { elbow_90 = 2, tee = 1 }");
      return;
    }
    for (const auto& [key, value] : table->Entries()) {
      const std::optional<Fitting> fitting = FittingOfName(key);
      if (!fitting) {
        entry.Fault("fittings", "UNKNOWN FITTING '" + Printable(key) +
                                    "'; THE FITTINGS ARE " + FittingNamesText());
        continue;
      }
      const auto count = value->Integer();
      if (!count || *count < 0 || *count > 999) {
        entry.Fault("fittings", "THE COUNT OF " + Upper(std::string(key)) +
                                    " IS A WHOLE NUMBER FROM 0 TO 999");
        continue;
      }
      pipe.fittings.push_back({*fitting, static_cast<int>(*count)});
    }
    if (!entry.Ok("nominal")) return;
    if (!entry.Require(pipe.nominal != 0, "fittings",
                       "FITTINGS NEED THE PIPE'S NOMINAL SIZE (NOMINAL = ...)")) {
      return;
    }
    for (const FittingCount& f : pipe.fittings) {
      entry.Require(ChartEquivalentLength(f.fitting, pipe.nominal).has_value(), "fittings", [&] {
        return "THE EQUIVALENT LENGTH CHART GIVES NO " +
               Upper(std::string(FittingName(f.fitting))) + " AT " + Plain(pipe.nominal) + " IN";
      });
    }
    if (!entry.Ok("fittings")) return;
  }
  if (pipe.c_factor == 0 || pipe.type == 0 || pipe.diameter <= 0) return;
  const double fittings_length =
      FittingsLength(pipe.fittings, pipe.nominal, pipe.diameter, pipe.c_factor).value_or(0.0);
  const double equivalent = static_cast<double>(pipe.length) + fittings_length;
  pipe.fittings_length = static_cast<float>(fittings_length);
  pipe.equivalent_length = static_cast<float>(equivalent);
  pipe.calculation_length = static_cast<float>(LengthAtCode(
      equivalent, pipe.c_factor, CFactorOfTypeCode(pipe.type, c.default_c_factor)));
}

ProjectElement ReadPipeTable(const TreeNode& table, int count, const Declared& declared,
                             const Calculation& calculation, Faults& faults) {
  Entry entry(
      table, "PIPE " + std::to_string(count),
      {"from", "to", "nominal", "schedule", "diameter", "length", "c_factor", "type", "fittings"},
      faults);
  ProjectElement pipe;
  pipe.from = NodeNumber(entry, "from");
  pipe.to = NodeNumber(entry, "to");
  RequireNode(declared, entry, "from", pipe.from);
  RequireNode(declared, entry, "to", pipe.to);
  if (entry.Ok("from")) {
    entry.Require(pipe.from != pipe.to, "to", "A PIPE JOINS TWO DIFFERENT NODES");
  }
  ReadPipeSize(entry, calculation, pipe);
  pipe.length = static_cast<float>(entry.Real("length", kLengthRange));
  entry.Require(pipe.length > 0, "length", "LENGTH MUST BE ABOVE 0");
  ReadPipeCFactor(entry, calculation, pipe);
  ReadFittings(entry, calculation, pipe);
  return pipe;
}

void ReadElements(const TreeNode& root, const Declared& declared, Project& project, Faults& faults,
                  bool in_pieces) {
  const std::vector<const TreeNode*> pipes = TablesOf(root, "pipe", faults);
  const auto pipe = [&](size_t i, Faults& own) {
    return ReadPipeTable(*pipes[i], static_cast<int>(i) + 1, declared, project.calculation, own);
  };
  if (in_pieces) {
    project.elements = ConvertInPieces(pipes, faults, pipe);
  } else {
    project.elements.reserve(pipes.size());
    for (size_t i = 0; i < pipes.size(); ++i) project.elements.push_back(pipe(i, faults));
  }
  int count = 0;
  for (const TreeNode* table : TablesOf(root, "pump", faults)) {
    Entry entry(*table, "PUMP " + std::to_string(++count),
                {"suction", "discharge", "churn_pressure", "rated_flow", "rated_pressure"},
                faults);
    entry.Require(count <= kMaxDevices, "suction", "AT MOST 5 PUMPS FIT A CALCULATION");
    ProjectElement element;
    element.kind = ElementKind::kPump;
    element.from = NodeNumber(entry, "suction");
    element.to = NodeNumber(entry, "discharge");
    element.device = count;
    RequireNode(declared, entry, "suction", element.from);
    RequireNode(declared, entry, "discharge", element.to);
    // The calculation takes the lower-numbered end of a pump for its discharge.
    if (entry.Ok("suction")) {
      entry.Require(element.to < element.from, "discharge",
                    "THE DISCHARGE NODE MUST HAVE A LOWER NUMBER THAN THE SUCTION NODE");
    }
    Pump pump{static_cast<float>(entry.Real("churn_pressure", kPressureRange)),
              static_cast<float>(entry.Real("rated_flow", kFlowRange)),
              static_cast<float>(entry.Real("rated_pressure", kPressureRange))};
    entry.Require(
        pump.rated_flow > 0 && pump.rated_pressure > 0 && pump.churn_pressure > pump.rated_pressure,
        "churn_pressure",
        "A PUMP NEEDS A RATED FLOW ABOVE 0 AND A CHURN PRESSURE ABOVE ITS RATED PRESSURE");
    project.elements.push_back(element);
    project.pumps.push_back(pump);
  }
  count = 0;
  for (const TreeNode* table : TablesOf(root, "meter", faults)) {
    Entry entry(*table, "METER " + std::to_string(++count), {"from", "to", "loss", "flow"},
                faults);
    entry.Require(count <= kMaxDevices, "from", "AT MOST 5 METERS FIT A CALCULATION");
    ProjectElement element;
    element.kind = ElementKind::kMeter;
    element.from = NodeNumber(entry, "from");
    element.to = NodeNumber(entry, "to");
    element.device = count;
    RequireNode(declared, entry, "from", element.from);
    RequireNode(declared, entry, "to", element.to);
    if (entry.Ok("from")) {
      entry.Require(element.from < element.to, "to",
                    "A METER RUNS FROM ITS LOWER-NUMBERED END TO ITS HIGHER-NUMBERED END");
    }
    Meter meter{static_cast<float>(entry.Real("loss", kPressureRange)),
                static_cast<float>(entry.Real("flow", kFlowRange))};
    entry.Require(meter.loss > 0 && meter.flow > 0, "loss",
                  "A METER NEEDS A LOSS AND A FLOW ABOVE 0");
    project.elements.push_back(element);
    project.meters.push_back(meter);
  }
  if (project.elements.empty()) faults.Add(nullptr, "", "THE NETWORK HAS NO PIPES");
  if (project.elements.size() > kMaxElements) {
    faults.Add(nullptr, "",
               "AT MOST " + std::to_string(kMaxElements) + " ELEMENTS FIT A CALCULATION");
  }
}

void ReadCalculation(const TreeNode& root, const Declared& declared, Project& project,
                     Faults& faults) {
  const TreeNode* table = TableOf(root, "calculation", true, faults);
  if (table == nullptr) return;
  Entry entry(*table, "CALCULATION",
              {"mode", "design_node", "design_node_chosen_by", "design_pressure",
               "design_k_factor", "default_k_factor", "default_c_factor", "default_schedule",
               "allowable_imbalance", "damping_factor", "min_damping_factor", "velocity_limit"},
              faults,
              {{"design_area", "area IN THE [design] TABLE"},
               {"design_density", "density IN THE [design] TABLE"},
               {"minimum_sprinkler_pressure", "min_pressure IN THE [design] TABLE"}});
  Calculation& c = project.calculation;
  const std::string mode = entry.Text("mode");
  entry.Require(mode == "plain" || mode == "design-node", "mode",
                "MODE IS \"plain\" OR \"design-node\"");
  c.kind = mode == "design-node" ? CalcKind::kDesignNode : CalcKind::kPlain;
  const double default_k_factor = entry.Real("default_k_factor", kKFactorRange, 5.6);
  RequireKFactor(entry, "default_k_factor", default_k_factor);
  c.default_k_factor = static_cast<float>(default_k_factor);
  c.default_c_factor = entry.Integer("default_c_factor", 120);
  if (!entry.Require(c.default_c_factor >= 40 && c.default_c_factor <= 160, "default_c_factor",
                     "DEFAULT_C_FACTOR MUST LIE FROM 40 TO 160")) {
    c.default_c_factor = 120;
  }
  c.default_schedule = entry.Integer("default_schedule", 40);
  if (!entry.Require(c.default_schedule == 10 || c.default_schedule == 40, "default_schedule",
                     "DEFAULT_SCHEDULE IS 10 OR 40 (STEEL PIPE)")) {
    c.default_schedule = 40;
  }
  c.allowable_imbalance =
      static_cast<float>(entry.Real("allowable_imbalance", kImbalanceRange, 0.001));
  c.velocity_limit = static_cast<float>(entry.Real("velocity_limit", kVelocityRange, 20.0));
  entry.Require(c.velocity_limit > 0, "velocity_limit", "VELOCITY_LIMIT MUST BE ABOVE 0");
  c.damping_factor = static_cast<float>(entry.Integer("damping_factor", 0));
  c.min_damping_factor = static_cast<float>(entry.Integer("min_damping_factor", 0));
  entry.Require(c.damping_factor >= 0 && c.damping_factor <= 99 && c.min_damping_factor >= 0 &&
                    c.min_damping_factor <= 99,
                "damping_factor", "DAMPING FACTORS RUN FROM 0 TO 99");
  if (!entry.Ok("mode")) return;
  if (c.kind == CalcKind::kPlain) {
    for (const Supply& supply : project.supplies) {
      if (faults.Faulted("SUPPLY NODE " + std::to_string(supply.node), "pressure")) continue;
      if (supply.model == SupplyModel::kPressure && supply.pressure <= 0) {
        faults.Add(table, "CALCULATION",
                   "A PLAIN CALCULATION NEEDS THE PRESSURE OF SUPPLY NODE " +
                       std::to_string(supply.node) +
                       " (OR supply_model = \"curve\" WITH ITS FLOW TEST)");
      }
    }
    return;
  }
  for (const Supply& supply : project.supplies) {
    if (supply.model == SupplyModel::kCurve) {
      faults.Add(table, "CALCULATION",
                 "SUPPLY NODE " + std::to_string(supply.node) +
                     ": SUPPLY_MODEL = \"curve\" IS FOR A PLAIN CALCULATION; A DESIGN-NODE "
                     "CALCULATION FINDS THE PRESSURE THE SUPPLY MUST GIVE");
    }
  }
  entry.Require(project.supplies.size() == 1, "mode",
                "A DESIGN-NODE CALCULATION HAS EXACTLY ONE SUPPLY");
  // The area search holds each place's most demanding sprinkler at its pressure: a design
  // node of the description's own is not needed.
  if (project.design.area_search && !entry.Has("design_node")) {
    const std::string chosen = entry.Text("design_node_chosen_by", "program");
    entry.Require(chosen == "program", "design_node_chosen_by",
                  "THE AREA SEARCH CHOOSES THE DESIGN NODE: DESIGN_NODE_CHOSEN_BY IS \"program\"");
    entry.Require(!entry.Has("design_k_factor"), "design_k_factor",
                  "THE AREA SEARCH TAKES EACH DESIGN SPRINKLER'S OWN K-FACTOR: DELETE "
                  "design_k_factor");
    if (entry.Has("design_pressure")) {
      c.design_pressure = static_cast<float>(entry.Real("design_pressure", kPressureRange));
      entry.Require(c.design_pressure > 0, "design_pressure", "DESIGN_PRESSURE MUST BE ABOVE 0");
    }
    return;
  }
  c.design_node = NodeNumber(entry, "design_node");
  RequireNode(declared, entry, "design_node", c.design_node);
  if (entry.Ok("design_node")) {
    entry.Require(project.FindSupply(c.design_node) == nullptr, "design_node",
                  "THE DESIGN NODE CANNOT BE THE SUPPLY");
  }
  const std::string chosen = entry.Text("design_node_chosen_by", "program");
  entry.Require(chosen == "program" || chosen == "user", "design_node_chosen_by",
                "DESIGN_NODE_CHOSEN_BY IS \"program\" OR \"user\"");
  c.design_node_chosen_by_user = chosen == "user";
  c.design_k_factor = static_cast<float>(entry.Real("design_k_factor", kNodeKFactorRange, 0.0));

  // The design sprinkler's pressure: given, or its required pressure by the design basis; a
  // given one below what the design basis asks is refused.
  const DesignBasis& basis = project.design;
  if (!entry.Has("design_pressure")) {
    entry.Require(basis.Given(), "design_pressure",
                  "DESIGN_PRESSURE IS MISSING: GIVE IT, OR THE DESIGN BASIS ([design] density, "
                  "area, coverage) THAT GIVES THE DESIGN SPRINKLER'S PRESSURE");
    return;
  }
  c.design_pressure = static_cast<float>(entry.Real("design_pressure", kPressureRange));
  if (!entry.Require(c.design_pressure > 0, "design_pressure", "DESIGN_PRESSURE MUST BE ABOVE 0") ||
      !entry.Ok("design_node")) {
    return;
  }
  const ProjectNode* node = project.FindNode(c.design_node);
  if (node == nullptr) return;
  const float k = c.design_k_factor != 0 ? c.design_k_factor : node->k_factor;
  const SprinklerRequirement required = RequirementOf(basis, k, CoverageOf(basis, *node));
  if (c.design_pressure < required.pressure - kPressureTolerance) {
    entry.Fault("design_pressure",
                "DESIGN_PRESSURE " + Plain(c.design_pressure) +
                    " PSI IS BELOW THE " + Fixed(DesignStartPressure(required), 2) +
                    " PSI THE DESIGN SPRINKLER AT NODE " + std::to_string(c.design_node) +
                    " NEEDS" +
                    (required.pressure > basis.min_pressure
                         ? " FOR " + Fixed(required.flow, 2) + " GPM AT K " + Plain(k)
                         : " (THE LEAST PRESSURE, min_pressure)"));
  }
}

// The line of a TOML syntax fault, with a hint where a size is written with its inch mark.
DescriptionFault SyntaxFault(const toml::parse_error& error, const std::string& text) {
  const int line = static_cast<int>(error.source().begin.line);
  std::string message = Upper(std::string(error.description()));
  const std::vector<std::string> lines = SplitLines(text);
  if (line >= 1 && static_cast<size_t>(line) <= lines.size()) {
    const std::string& written = lines[static_cast<size_t>(line - 1)];
    const auto equals = written.find('=');
    if (equals != std::string::npos) {
      const std::string key = Trim(written.substr(0, equals));
      std::string value = Trim(written.substr(equals + 1));
      if (const auto hash = value.find('#'); hash != std::string::npos) {
        value = Trim(value.substr(0, hash));
      }
      if (const auto size = SizeOfText(value); size && value.find('"') != std::string::npos) {
        message += "; WRITE " + key + " = " + Plain(static_cast<float>(*size)) +
                   " (INCHES, AS A NUMBER)";
      }
    }
  }
  return {line, "", message};
}

}  // namespace

std::optional<double> SizeOfText(std::string_view text) {
  std::string size = Trim(text);
  while (!size.empty() && (size.back() == '"' || size.back() == ' ')) size.pop_back();
  while (!size.empty() && size.front() == '"') size.erase(0, 1);
  if (size.size() > 2 && Lower(size.substr(size.size() - 2)) == "in") {
    size = Trim(size.substr(0, size.size() - 2));
  }
  if (size.empty()) return std::nullopt;
  int whole = 0, numerator = 0, denominator = 0;
  char rest = 0;
  if (std::sscanf(size.c_str(), "%d%*[- ]%d/%d%c", &whole, &numerator, &denominator, &rest) ==
          3 &&
      denominator > 0 && numerator > 0 && numerator < denominator) {
    return whole + static_cast<double>(numerator) / denominator;
  }
  if (std::sscanf(size.c_str(), "%d/%d%c", &numerator, &denominator, &rest) == 2 &&
      denominator > 0 && numerator > 0 && numerator < denominator) {
    return static_cast<double>(numerator) / denominator;
  }
  double value = 0;
  int used = 0;
  if (std::sscanf(size.c_str(), "%lf%n", &value, &used) == 1 &&
      static_cast<size_t>(used) == size.size() && value > 0 && std::isfinite(value)) {
    return value;
  }
  return std::nullopt;
}

std::string DescriptionFault::Text() const {
  return line > 0 ? "LINE " + std::to_string(line) + ": " + message : message;
}

std::vector<std::string> DescriptionReading::FaultLines() const {
  if (faults.size() == 1 && unlisted_faults == 0) {
    const DescriptionFault& f = faults.front();
    return {f.line > 0 ? "PROJECT DESCRIPTION LINE " + std::to_string(f.line) + ": " + f.message
                       : "PROJECT DESCRIPTION: " + f.message};
  }
  const size_t count = faults.size() + unlisted_faults;
  std::vector<std::string> lines = {"THE PROJECT DESCRIPTION HAS " + std::to_string(count) +
                                    " FAULTS:"};
  for (const DescriptionFault& fault : faults) lines.push_back(fault.Text());
  if (unlisted_faults > 0) {
    lines.push_back("AND " + std::to_string(unlisted_faults) + " MORE, SHOWN ONCE THESE ARE MENDED");
  }
  return lines;
}

namespace {

// The description read from its table.
// `in_pieces`: the node and pipe tables converted in pieces side by side, where only whether
// there is a fault counts.
DescriptionReading ReadDescriptionTable(const std::string& text, const TreeNode& root,
                                        bool in_pieces) {
  DescriptionReading reading;
  reading.project.description = text;
  Faults faults;
  for (const auto& [key, value] : root.Entries()) {
    static constexpr std::string_view kTables[] = {"project", "calculation", "design", "supply",
                                                   "node",    "pipe",        "pump",   "meter"};
    if (std::find(std::begin(kTables), std::end(kTables), key) == std::end(kTables)) {
      faults.Add(value, "", "UNKNOWN TABLE '" + Printable(key) + "'");
    }
  }
  Project& project = reading.project;
  ReadProjectTable(root, project, faults);
  const Declared declared = ReadNodes(root, project, faults, in_pieces);
  RequirePlanPositions(declared, project, faults);
  ReadDesign(root, project, faults);
  RequireCoverages(root, project, faults);
  ReadCalculation(root, declared, project, faults);
  ReadElements(root, declared, project, faults, in_pieces);
  if (faults.Empty()) {
    const NetworkIndex index(project);
    for (const ProjectNode& node : project.nodes) {
      if (index.ElementsAt(node.number).empty()) {
        faults.Add(declared.TableOf(node.number),
                   "NODE " + std::to_string(node.number),
                   "NODE " + std::to_string(node.number) + " IS JOINED TO NO PIPE");
      }
    }
  }
  faults.MoveInto(reading);
  return reading;
}

}  // namespace

DescriptionReading ReadDescription(const std::string& text) {
  // The plain form of TOML, read fast. A description with a fault is read again by toml++,
  // whose nodes know their lines, so that each fault is said with its line.
  {
    DescriptionTree plain(text.size());
    if (ReadPlainToml(text, plain)) {
      DescriptionReading reading = ReadDescriptionTable(text, plain.root(), true);
      if (!reading.Refused()) return reading;
    }
  }
  DescriptionTree tree(text.size());
  try {
    TreeOfToml(toml::parse(text), tree);
  } catch (const toml::parse_error& error) {
    DescriptionReading reading;
    reading.project.description = text;
    reading.faults.push_back(SyntaxFault(error, text));
    return reading;
  }
  return ReadDescriptionTable(text, tree.root(), false);
}

Project ReadProjectDescription(const std::string& text) {
  DescriptionReading reading = ReadDescription(text);
  if (!reading.Refused()) return std::move(reading.project);
  std::string message;
  for (const std::string& line : reading.FaultLines()) {
    message += (message.empty() ? "" : "\n") + line;
  }
  throw MenuError(message);
}

}  // namespace vork::menu
