// Reading and checking the TOML project description.
#include "project_description.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string_view>

#include "c_factor_codes.h"
#include "fittings.h"
#include "menu_error.h"
#include "handoff_files.h"
#include "network_index.h"
#include "physical_ranges.h"
#include "pipe_sizes.h"
#include "text.h"

namespace vork::menu {
namespace {

// Node numbers fit the project file's 16-bit fields; 10000 is the calculation's reserved node.
constexpr int kMaxNodeNumber = 32767;
constexpr int kReservedNodeNumber = 10000;
constexpr int kMaxSupplies = 3;
constexpr int kMaxDevices = 5;     // pumps, and meters, that the calculation has room for
// 2 x (elements + 1) element rows fit the calculation's 16-bit row numbers.
constexpr int kMaxElements = 16382;

std::string LineOf(const toml::node& node) {
  const auto line = node.source().begin.line;
  return line > 0 ? "LINE " + std::to_string(line) + ": " : std::string();
}

[[noreturn]] void Fail(const toml::node& where, const std::string& what) {
  throw MenuError("PROJECT DESCRIPTION " + LineOf(where) + what);
}

// A table of the description whose keys are all known: a misspelt key would otherwise drop a
// sprinkler or a pipe without a word.
class Entry {
 public:
  Entry(const toml::table& table, std::string what, std::initializer_list<std::string_view> keys)
      : table_(table), what_(std::move(what)) {
    for (const auto& [key, value] : table) {
      if (std::find(keys.begin(), keys.end(), key.str()) == keys.end()) {
        Fail(value, what_ + ": UNKNOWN KEY '" + Printable(key.str()) + "'");
      }
    }
  }

  bool Has(std::string_view key) const { return table_.contains(key); }

  // A number within the range of its kind: a value beyond it is refused before any figure is
  // worked out from it, so that none reaches the limits of single precision.
  double Real(std::string_view key, const PhysicalRange& range,
              std::optional<double> fallback = std::nullopt) const {
    const toml::node* node = table_.get(key);
    if (node == nullptr) return Missing(key, fallback);
    const auto value = node->value<double>();
    if (!value || !std::isfinite(*value)) Fail(*node, what_ + ": " + Key(key) + " IS NOT A NUMBER");
    if (*value < range.low || *value > range.high) {
      Fail(*node, what_ + ": " + Key(key) + " MUST LIE FROM " + Decimal(range.low) + " TO " +
                      Decimal(range.high) + (*range.unit != 0 ? " " + std::string(range.unit) : ""));
    }
    return *value;
  }

  int Integer(std::string_view key, std::optional<int> fallback = std::nullopt) const {
    const toml::node* node = table_.get(key);
    if (node == nullptr) {
      return static_cast<int>(
          Missing(key, fallback ? std::optional<double>(*fallback) : std::nullopt));
    }
    const auto value = node->value_exact<int64_t>();
    if (!value || *value < -32768 || *value > 32767) {
      Fail(*node, what_ + ": " + Key(key) + " IS NOT A WHOLE NUMBER");
    }
    return static_cast<int>(*value);
  }

  bool Flag(std::string_view key) const {
    const toml::node* node = table_.get(key);
    if (node == nullptr) return false;
    const auto value = node->value_exact<bool>();
    if (!value) Fail(*node, what_ + ": " + Key(key) + " IS true OR false");
    return *value;
  }

  std::string Text(std::string_view key, std::optional<std::string> fallback = std::nullopt) const {
    const toml::node* node = table_.get(key);
    if (node == nullptr) {
      if (fallback) return *fallback;
      Fail(table_, what_ + ": " + Key(key) + " IS MISSING");
    }
    const auto value = node->value_exact<std::string>();
    if (!value) Fail(*node, what_ + ": " + Key(key) + " IS NOT A TEXT");
    // A line end in a title would split the project file's line, a NUL end it, an escape
    // steer the terminal: no text of a project holds a control character.
    for (const char c : *value) {
      if (IsControlCharacter(c)) {
        Fail(*node, what_ + ": " + Key(key) + " HOLDS A CONTROL CHARACTER (CODE " +
                        std::to_string(static_cast<unsigned char>(c)) + ")");
      }
    }
    return *value;
  }

  const toml::node& Node(std::string_view key) const {
    const toml::node* node = table_.get(key);
    return node != nullptr ? *node : table_;
  }
  const toml::table& table() const { return table_; }
  const std::string& what() const { return what_; }

 private:
  static std::string Key(std::string_view key) { return Upper(std::string(key)); }
  double Missing(std::string_view key, std::optional<double> fallback) const {
    if (!fallback) Fail(table_, what_ + ": " + Key(key) + " IS MISSING");
    return *fallback;
  }

  const toml::table& table_;
  std::string what_;
};

void Require(bool ok, const Entry& entry, std::string_view key, const std::string& what) {
  if (!ok) Fail(entry.Node(key), entry.what() + ": " + what);
}

// A sprinkler K-factor above 1 and below 100. The calculation takes a K-factor of exactly 1 in
// its network file for "the default K-factor", so a K-factor that its 7-digit number text
// rounds to 1 (1.0000004) would silently become the default one.
void RequireKFactor(const Entry& entry, std::string_view key, double given) {
  const std::string name = Upper(std::string(key));
  const float k_factor = static_cast<float>(given);
  Require(k_factor > 1 && k_factor < 100, entry, key, name + " MUST LIE ABOVE 1 AND BELOW 100");
  Require(AsWritten(k_factor) != 1, entry, key,
          name + " " + Decimal(given) + " READS AS 1 IN THE NETWORK FILE, THE CALCULATION'S MARK " +
              "FOR THE DEFAULT K-FACTOR: GIVE AT LEAST 1.000001");
}

// The tables of an array of tables ([[pipe]] ...); none when the key is absent.
std::vector<const toml::table*> TablesOf(const toml::table& root, std::string_view key) {
  std::vector<const toml::table*> tables;
  const toml::node* node = root.get(key);
  if (node == nullptr) return tables;
  const toml::array* array = node->as_array();
  if (array == nullptr)
    Fail(*node,
         Upper(std::string(key)) + " MUST BE WRITTEN AS [[" + std::string(key) + "]] TABLES");
  for (const auto& item : *array) {
    const toml::table* table = item.as_table();
    if (table == nullptr) Fail(item, "EVERY " + Upper(std::string(key)) + " MUST BE A TABLE");
    tables.push_back(table);
  }
  return tables;
}

const toml::table& TableOf(const toml::table& root, std::string_view key) {
  const toml::node* node = root.get(key);
  if (node == nullptr || node->as_table() == nullptr) {
    Fail(node != nullptr ? *node : static_cast<const toml::node&>(root),
         "THE [" + std::string(key) + "] TABLE IS MISSING");
  }
  return *node->as_table();
}

void ReadProjectTable(const toml::table& root, Project& project) {
  const Entry entry(TableOf(root, "project"), "PROJECT", {"name", "title"});
  project.name = Upper(entry.Text("name"));
  const bool dos_name = !project.name.empty() && project.name.size() <= 8 &&
                        std::all_of(project.name.begin(), project.name.end(), [](unsigned char c) {
                          return std::isalnum(c) != 0;
                        });
  Require(dos_name, entry, "name", "NAME MUST BE 1 TO 8 LETTERS OR DIGITS");
  project.title = entry.Text("title");
  Require(project.title.find('"') == std::string::npos && project.title.size() <= 60, entry,
          "title", "TITLE MUST BE AT MOST 60 CHARACTERS WITHOUT DOUBLE QUOTES");
}

int NodeNumber(const Entry& entry, std::string_view key) {
  const int number = entry.Integer(key);
  Require(number >= 1 && number <= kMaxNodeNumber && number != kReservedNodeNumber, entry, key,
          "NODE NUMBERS RUN FROM 1 TO " + std::to_string(kMaxNodeNumber) + ", WITHOUT " +
              std::to_string(kReservedNodeNumber));
  return number;
}

// A supply's flow test: `test = { static = 80, residual = 60, flow = 500, location = "...",
// date = "..." }`. The supply line through the two pressures must fall as the flow grows.
FlowTest ReadFlowTest(const Entry& supply) {
  const toml::node& node = supply.Node("test");
  const toml::table* table = node.as_table();
  if (table == nullptr) {
    Fail(node, supply.what() + ": TEST MUST BE A TABLE { static = ..., residual = ..., flow = ... }");
  }
  const Entry entry(*table, supply.what() + " TEST",
                    {"static", "residual", "flow", "location", "date"});
  FlowTest test;
  test.static_pressure = static_cast<float>(entry.Real("static", kPressureRange));
  test.residual_pressure = static_cast<float>(entry.Real("residual", kPressureRange));
  test.flow = static_cast<float>(entry.Real("flow", kFlowRange));
  test.location = entry.Text("location", "");
  test.date = entry.Text("date", "");
  Require(test.static_pressure > 0, entry, "static", "STATIC PRESSURE MUST BE ABOVE 0");
  Require(test.residual_pressure >= 0 && test.residual_pressure < test.static_pressure, entry,
          "residual", "RESIDUAL PRESSURE MUST LIE FROM 0 TO BELOW THE STATIC PRESSURE");
  Require(test.flow > 0, entry, "flow", "TEST FLOW MUST BE ABOVE 0");
  Require(test.location.size() <= 60 && test.date.size() <= 20, entry, "location",
          "LOCATION MUST BE AT MOST 60 CHARACTERS, DATE AT MOST 20");
  return test;
}

// The node numbers declared, for the elements' ends to be checked against.
using Declared = std::set<int>;

Declared ReadNodes(const toml::table& root, Project& project) {
  Declared seen;
  const auto add = [&](const Entry& entry, const ProjectNode& node) {
    Require(seen.insert(node.number).second, entry, "node",
            "NODE " + std::to_string(node.number) + " IS DECLARED TWICE");
    project.nodes.push_back(node);
  };
  int count = 0;
  for (const toml::table* table : TablesOf(root, "supply")) {
    const Entry entry(*table, "SUPPLY " + std::to_string(++count),
                      {"node", "elevation", "pressure", "test", "hose_allowance"});
    Supply supply;
    supply.node = NodeNumber(entry, "node");
    supply.elevation = static_cast<float>(entry.Real("elevation", kElevationRange, 0.0));
    supply.pressure = static_cast<float>(entry.Real("pressure", kPressureRange, 0.0));
    if (entry.Has("test")) supply.test = ReadFlowTest(entry);
    supply.hose_allowance = static_cast<float>(entry.Real("hose_allowance", kFlowRange, 0.0));
    project.supplies.push_back(supply);
    add(entry, ProjectNode{supply.node, supply.elevation, 0, 0});
  }
  if (project.supplies.empty() || project.supplies.size() > kMaxSupplies) {
    Fail(root, "A PROJECT HAS 1 TO 3 [[supply]] TABLES");
  }
  count = 0;
  for (const toml::table* table : TablesOf(root, "node")) {
    const Entry entry(*table, "NODE TABLE " + std::to_string(++count),
                      {"number", "elevation", "k_factor", "outflow", "unusual_k_factor"});
    ProjectNode node;
    node.number = NodeNumber(entry, "number");
    node.elevation = static_cast<float>(entry.Real("elevation", kElevationRange, 0.0));
    const double k_factor = entry.Real("k_factor", kNodeKFactorRange, 0.0);
    node.k_factor = static_cast<float>(k_factor);
    node.outflow = static_cast<float>(entry.Real("outflow", kFlowRange, 0.0));
    node.unusual_k_factor = entry.Flag("unusual_k_factor");
    if (k_factor != 0) RequireKFactor(entry, "k_factor", k_factor);
    add(entry, node);
  }
  return seen;
}

void RequireNode(const Declared& declared, const Entry& entry, std::string_view key, int number) {
  Require(declared.count(number) != 0, entry, key,
          "NODE " + std::to_string(number) + " IS NOT DECLARED");
}

// The inside diameter: given, or from the nominal size and the schedule (the project's default
// schedule where the pipe gives none). A given inside diameter wins over the table.
void ReadPipeSize(const Entry& entry, const Calculation& c, ProjectElement& pipe) {
  if (entry.Has("nominal")) {
    pipe.nominal = static_cast<float>(entry.Real("nominal", kDiameterRange));
    Require(IsNominalSize(pipe.nominal), entry, "nominal",
            "NOMINAL SIZE " + Plain(pipe.nominal) + " IN IS NOT KNOWN; THE SIZES ARE " +
                NominalSizesText());
  }
  if (entry.Has("diameter")) {
    pipe.diameter = static_cast<float>(entry.Real("diameter", kDiameterRange));
    if (entry.Has("schedule")) {
      Fail(entry.Node("schedule"),
           entry.what() + ": GIVE THE SCHEDULE OR THE INSIDE DIAMETER, NOT BOTH");
    }
    return;
  }
  Require(pipe.nominal != 0, entry, "nominal",
          "GIVE THE NOMINAL SIZE (AND SCHEDULE) OR THE INSIDE DIAMETER");
  pipe.schedule = entry.Integer("schedule", c.default_schedule);
  Require(pipe.schedule == 10 || pipe.schedule == 40, entry, "schedule",
          "SCHEDULE IS 10 OR 40 (STEEL PIPE)");
  pipe.diameter = *SteelInsideDiameter(pipe.nominal, pipe.schedule);
}

// The real C-factor: by type code (as older projects give it), or given, or the project's
// default C-factor; and the type code the calculation gets for it.
void ReadPipeCFactor(const Entry& entry, const Calculation& c, ProjectElement& pipe) {
  if (entry.Has("type")) {
    if (entry.Has("c_factor")) {
      Fail(entry.Node("c_factor"), entry.what() + ": GIVE THE C_FACTOR OR THE TYPE, NOT BOTH");
    }
    pipe.type = entry.Integer("type");
    Require(pipe.type >= kFirstTypeCode && pipe.type <= kLastTypeCode, entry, "type",
            "C-FACTOR TYPE RUNS FROM 1 TO 11");
    pipe.c_factor = CFactorOfTypeCode(pipe.type, c.default_c_factor);
    return;
  }
  pipe.c_factor = entry.Integer("c_factor", c.default_c_factor);
  Require(pipe.c_factor >= 40 && pipe.c_factor <= 160, entry, "c_factor",
          "C_FACTOR MUST LIE FROM 40 TO 160");
  pipe.type = TypeCodeForCFactor(pipe.c_factor, c.default_c_factor);
}

// `fittings = { elbow_90 = 2, tee = 1 }`: counts by name; their equivalent length, and the
// lengths the calculation gets.
void ReadFittings(const Entry& entry, const Calculation& c, ProjectElement& pipe) {
  if (entry.Has("fittings")) {
    const toml::table* table = entry.Node("fittings").as_table();
    if (table == nullptr) {
      Fail(entry.Node("fittings"),
           entry.what() + ": FITTINGS ARE WRITTEN AS { elbow_90 = 2, tee = 1 }");
    }
    for (const auto& [key, value] : *table) {
      const std::optional<Fitting> fitting = FittingOfName(key.str());
      if (!fitting) {
        Fail(value, entry.what() + ": UNKNOWN FITTING '" + Printable(key.str()) +
                        "'; THE FITTINGS ARE " + FittingNamesText());
      }
      const auto count = value.value_exact<int64_t>();
      if (!count || *count < 0 || *count > 999) {
        Fail(value, entry.what() + ": THE COUNT OF " + Upper(std::string(key.str())) +
                        " IS A WHOLE NUMBER FROM 0 TO 999");
      }
      pipe.fittings.push_back({*fitting, static_cast<int>(*count)});
    }
    Require(pipe.nominal != 0, entry, "fittings",
            "FITTINGS NEED THE PIPE'S NOMINAL SIZE (NOMINAL = ...)");
    for (const FittingCount& f : pipe.fittings) {
      Require(ChartEquivalentLength(f.fitting, pipe.nominal).has_value(), entry, "fittings",
              "THE EQUIVALENT LENGTH CHART GIVES NO " + Upper(std::string(FittingName(f.fitting))) +
                  " AT " + Plain(pipe.nominal) + " IN");
    }
  }
  const double fittings_length =
      FittingsLength(pipe.fittings, pipe.nominal, pipe.diameter, pipe.c_factor).value_or(0.0);
  const double equivalent = static_cast<double>(pipe.length) + fittings_length;
  pipe.fittings_length = static_cast<float>(fittings_length);
  pipe.equivalent_length = static_cast<float>(equivalent);
  pipe.calculation_length = static_cast<float>(LengthAtCode(
      equivalent, pipe.c_factor, CFactorOfTypeCode(pipe.type, c.default_c_factor)));
}

void ReadElements(const toml::table& root, const Declared& declared, Project& project) {
  int count = 0;
  for (const toml::table* table : TablesOf(root, "pipe")) {
    const Entry entry(*table, "PIPE " + std::to_string(++count),
                      {"from", "to", "nominal", "schedule", "diameter", "length", "c_factor",
                       "type", "fittings"});
    ProjectElement pipe;
    pipe.from = NodeNumber(entry, "from");
    pipe.to = NodeNumber(entry, "to");
    RequireNode(declared, entry, "from", pipe.from);
    RequireNode(declared, entry, "to", pipe.to);
    Require(pipe.from != pipe.to, entry, "to", "A PIPE JOINS TWO DIFFERENT NODES");
    ReadPipeSize(entry, project.calculation, pipe);
    pipe.length = static_cast<float>(entry.Real("length", kLengthRange));
    Require(pipe.length > 0, entry, "length", "LENGTH MUST BE ABOVE 0");
    ReadPipeCFactor(entry, project.calculation, pipe);
    ReadFittings(entry, project.calculation, pipe);
    project.elements.push_back(pipe);
  }
  count = 0;
  for (const toml::table* table : TablesOf(root, "pump")) {
    const Entry entry(*table, "PUMP " + std::to_string(++count),
                      {"suction", "discharge", "churn_pressure", "rated_flow", "rated_pressure"});
    Require(count <= kMaxDevices, entry, "suction", "AT MOST 5 PUMPS FIT A CALCULATION");
    ProjectElement element;
    element.kind = ElementKind::kPump;
    element.from = NodeNumber(entry, "suction");
    element.to = NodeNumber(entry, "discharge");
    element.device = count;
    RequireNode(declared, entry, "suction", element.from);
    RequireNode(declared, entry, "discharge", element.to);
    // The calculation takes the lower-numbered end of a pump for its discharge.
    Require(element.to < element.from, entry, "discharge",
            "THE DISCHARGE NODE MUST HAVE A LOWER NUMBER THAN THE SUCTION NODE");
    Pump pump{static_cast<float>(entry.Real("churn_pressure", kPressureRange)),
              static_cast<float>(entry.Real("rated_flow", kFlowRange)),
              static_cast<float>(entry.Real("rated_pressure", kPressureRange))};
    Require(
        pump.rated_flow > 0 && pump.rated_pressure > 0 && pump.churn_pressure > pump.rated_pressure,
        entry, "churn_pressure",
        "A PUMP NEEDS A RATED FLOW ABOVE 0 AND A CHURN PRESSURE ABOVE ITS RATED PRESSURE");
    project.elements.push_back(element);
    project.pumps.push_back(pump);
  }
  count = 0;
  for (const toml::table* table : TablesOf(root, "meter")) {
    const Entry entry(*table, "METER " + std::to_string(++count), {"from", "to", "loss", "flow"});
    Require(count <= kMaxDevices, entry, "from", "AT MOST 5 METERS FIT A CALCULATION");
    ProjectElement element;
    element.kind = ElementKind::kMeter;
    element.from = NodeNumber(entry, "from");
    element.to = NodeNumber(entry, "to");
    element.device = count;
    RequireNode(declared, entry, "from", element.from);
    RequireNode(declared, entry, "to", element.to);
    Require(element.from < element.to, entry, "to",
            "A METER RUNS FROM ITS LOWER-NUMBERED END TO ITS HIGHER-NUMBERED END");
    Meter meter{static_cast<float>(entry.Real("loss", kPressureRange)), static_cast<float>(entry.Real("flow", kFlowRange))};
    Require(meter.loss > 0 && meter.flow > 0, entry, "loss",
            "A METER NEEDS A LOSS AND A FLOW ABOVE 0");
    project.elements.push_back(element);
    project.meters.push_back(meter);
  }
  if (project.elements.empty()) Fail(root, "THE NETWORK HAS NO PIPES");
  if (project.elements.size() > kMaxElements) {
    Fail(root, "AT MOST " + std::to_string(kMaxElements) + " ELEMENTS FIT A CALCULATION");
  }
}

void ReadCalculation(const toml::table& root, const Declared& declared, Project& project) {
  const Entry entry(TableOf(root, "calculation"), "CALCULATION",
                    {"mode", "design_node", "design_node_chosen_by", "design_pressure",
                     "design_k_factor", "default_k_factor", "default_c_factor",
                     "default_schedule", "allowable_imbalance", "damping_factor",
                     "min_damping_factor", "minimum_sprinkler_pressure", "velocity_limit",
                     "design_area", "design_density"});
  Calculation& c = project.calculation;
  const std::string mode = entry.Text("mode");
  Require(mode == "plain" || mode == "design-node", entry, "mode",
          "MODE IS \"plain\" OR \"design-node\"");
  c.kind = mode == "plain" ? CalcKind::kPlain : CalcKind::kDesignNode;
  const double default_k_factor = entry.Real("default_k_factor", kKFactorRange, 5.6);
  RequireKFactor(entry, "default_k_factor", default_k_factor);
  c.default_k_factor = static_cast<float>(default_k_factor);
  c.default_c_factor = entry.Integer("default_c_factor", 120);
  Require(c.default_c_factor >= 40 && c.default_c_factor <= 160, entry, "default_c_factor",
          "DEFAULT_C_FACTOR MUST LIE FROM 40 TO 160");
  c.default_schedule = entry.Integer("default_schedule", 40);
  Require(c.default_schedule == 10 || c.default_schedule == 40, entry, "default_schedule",
          "DEFAULT_SCHEDULE IS 10 OR 40 (STEEL PIPE)");
  c.allowable_imbalance = static_cast<float>(entry.Real("allowable_imbalance", kImbalanceRange, 0.001));
  c.minimum_sprinkler_pressure = static_cast<float>(entry.Real("minimum_sprinkler_pressure", kPressureRange, 7.0));
  Require(c.minimum_sprinkler_pressure > 0, entry, "minimum_sprinkler_pressure",
          "MINIMUM_SPRINKLER_PRESSURE MUST BE ABOVE 0");
  c.velocity_limit = static_cast<float>(entry.Real("velocity_limit", kVelocityRange, 20.0));
  Require(c.velocity_limit > 0, entry, "velocity_limit", "VELOCITY_LIMIT MUST BE ABOVE 0");
  c.damping_factor = static_cast<float>(entry.Integer("damping_factor", 0));
  c.min_damping_factor = static_cast<float>(entry.Integer("min_damping_factor", 0));
  Require(c.damping_factor >= 0 && c.damping_factor <= 99 && c.min_damping_factor >= 0 &&
              c.min_damping_factor <= 99,
          entry, "damping_factor", "DAMPING FACTORS RUN FROM 0 TO 99");
  c.design_area = static_cast<float>(entry.Real("design_area", kAreaRange, 0.0));
  c.design_density = static_cast<float>(entry.Real("design_density", kDensityRange, 0.0));
  if (c.kind == CalcKind::kPlain) {
    for (const Supply& supply : project.supplies) {
      if (supply.pressure <= 0) {
        Fail(entry.table(), "A PLAIN CALCULATION NEEDS THE PRESSURE OF SUPPLY NODE " +
                                std::to_string(supply.node));
      }
    }
    return;
  }
  Require(project.supplies.size() == 1, entry, "mode",
          "A DESIGN-NODE CALCULATION HAS EXACTLY ONE SUPPLY");
  c.design_node = NodeNumber(entry, "design_node");
  RequireNode(declared, entry, "design_node", c.design_node);
  Require(project.FindSupply(c.design_node) == nullptr, entry, "design_node",
          "THE DESIGN NODE CANNOT BE THE SUPPLY");
  const std::string chosen = entry.Text("design_node_chosen_by", "program");
  Require(chosen == "program" || chosen == "user", entry, "design_node_chosen_by",
          "DESIGN_NODE_CHOSEN_BY IS \"program\" OR \"user\"");
  c.design_node_chosen_by_user = chosen == "user";
  c.design_pressure = static_cast<float>(entry.Real("design_pressure", kPressureRange));
  Require(c.design_pressure > 0, entry, "design_pressure", "DESIGN_PRESSURE MUST BE ABOVE 0");
  c.design_k_factor = static_cast<float>(entry.Real("design_k_factor", kNodeKFactorRange, 0.0));
}

}  // namespace

Project ReadProjectDescription(const std::string& text) {
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& error) {
    throw MenuError("PROJECT DESCRIPTION LINE " + std::to_string(error.source().begin.line) + ": " +
                    Upper(std::string(error.description())));
  }
  for (const auto& [key, value] : root) {
    static constexpr std::string_view kTables[] = {"project", "calculation", "supply", "node",
                                                   "pipe",    "pump",        "meter"};
    if (std::find(std::begin(kTables), std::end(kTables), key.str()) == std::end(kTables)) {
      Fail(value, "UNKNOWN TABLE '" + Printable(key.str()) + "'");
    }
  }
  Project project;
  ReadProjectTable(root, project);
  const Declared declared = ReadNodes(root, project);
  ReadCalculation(root, declared, project);
  ReadElements(root, declared, project);
  const NetworkIndex index(project);
  for (const ProjectNode& node : project.nodes) {
    if (index.ElementsAt(node.number).empty()) {
      throw MenuError("PROJECT DESCRIPTION: NODE " + std::to_string(node.number) +
                      " IS JOINED TO NO PIPE");
    }
  }
  return project;
}

}  // namespace vork::menu
