// Writing the results as JSON with nlohmann::json. Every real is written as the shortest
// decimal that reads back as the single-precision value the results file holds, so a program
// comparing the two finds the same figures.
#include "menu/report/results_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "menu/common/exit_status.h"
#include "menu/results/flow_imbalance.h"
#include "menu/handoff/handoff_files.h"
#include "menu/results/node_results.h"
#include "menu/results/pipe_results.h"
#include "menu/common/program_version.h"
#include "menu/results/results_report.h"
#include "menu/common/text.h"
#include "menu/results/water_supply.h"

namespace vork::menu {
namespace {

// Keys stay in the order written, the order the schema documents them in.
using json = nlohmann::ordered_json;

json Real(float value) {
  if (!std::isfinite(value)) return nullptr;
  const std::string text = ShortestDecimal(value);
  double exact = 0;
  std::from_chars(text.data(), text.data() + text.size(), exact);
  return exact;
}

json RealOrNull(float value, bool given) { return given ? Real(value) : json(nullptr); }
json WholeOrNull(int value) { return value != 0 ? json(value) : json(nullptr); }
int Whole(float value) { return static_cast<int>(std::lround(value)); }

// The kinds of the flags that stand at a node (or, with `element`, at an element).
json FlagKindsAt(const std::vector<ResultFlag>& flags, int node, int element) {
  json kinds = json::array();
  for (const ResultFlag& flag : flags) {
    if ((node != 0 && flag.node == node) || (element != 0 && flag.element == element)) {
      kinds.push_back(FlagKindName(flag.kind));
    }
  }
  return kinds;
}

json CalculationJson(const ReportInput& in) {
  const ResultsHeader& h = in.results->header;
  const DesignBasis& basis = in.project->design;
  const bool design = h.calc_mode == 1;
  json out;
  out["mode"] = design ? "design-node" : "plain";
  out["design_node"] = design ? json(Whole(h.design_node)) : json(nullptr);
  out["design_node_chosen_by"] =
      design ? json(h.user_selected_node != 0 ? "user" : "program") : json(nullptr);
  out["design_pressure"] = RealOrNull(h.design_pressure, design);
  out["design_area"] = RealOrNull(basis.area, basis.Given());
  out["design_density"] = RealOrNull(basis.density, basis.Given());
  out["allowable_imbalance"] = Real(h.allowable_imbalance == 0 ? 0.25f : h.allowable_imbalance);
  out["maximum_imbalance"] = Real(h.maximum_imbalance);
  out["average_imbalance"] = Real(h.average_imbalance);
  const FlowImbalance imbalance = LargestFlowImbalance(*in.results);
  out["largest_flow_imbalance"] =
      imbalance.node != 0 ? json{{"node", imbalance.node}, {"gpm", Real(std::fabs(imbalance.gpm))}}
                          : json(nullptr);
  return out;
}

json Outcome(const ReportInput& in) {
  const ExitStatus* status = FindExitStatus(in.exit_status);
  return {{"exit_status", in.exit_status},
          {"completed", status != nullptr && status->completed},
          {"meaning", status != nullptr ? status->meaning : ""},
          {"lines", in.outcome}};
}

json Supplies(const ReportInput& in) {
  json out = json::array();
  for (const SupplyResult& s : SupplyResults(*in.results)) {
    json supply = {{"node", s.node}, {"flow", Real(s.flow)}, {"pressure", Real(s.pressure)}};
    // A supply taken as its test curve is the static node in the results; its demand is
    // stated at the supply node it feeds.
    const Supply* given = in.project->FindSupply(s.node);
    const int node = given != nullptr && given->curve_of != 0 ? given->curve_of : s.node;
    const SupplyDemand* demand = nullptr;
    for (const SupplyDemand& d : in.check->supplies) {
      if (d.node == node) demand = &d;
    }
    if (demand == nullptr) {
      out.push_back(supply);
      continue;
    }
    const bool tested = demand->test.has_value();
    supply["hose_allowance"] = Real(demand->hose_allowance);
    supply["total_flow"] = Real(demand->total_flow);
    supply["required_pressure"] = Real(demand->required_pressure);
    supply["flow_test"] = nullptr;
    if (tested) {
      const FlowTest& t = *demand->test;
      supply["flow_test"] = {{"static", Real(t.static_pressure)},
                             {"residual", Real(t.residual_pressure)},
                             {"flow", Real(t.flow)},
                             {"location", t.location},
                             {"date", t.date}};
    }
    supply["available_pressure"] = RealOrNull(demand->available_pressure, tested);
    supply["margin"] = RealOrNull(demand->margin, tested);
    supply["margin_percent"] =
        demand->margin_percent && tested ? Real(*demand->margin_percent) : json(nullptr);
    supply["verdict"] = Verdict(*demand);
    supply["adequate"] = tested ? json(demand->Adequate()) : json(nullptr);
    out.push_back(supply);
  }
  return out;
}

// The node and pipe tables, which hold most of the file, are written straight as text, in the
// very form nlohmann's dump gives them (an element of a table stands 4 columns in, its members
// 6), rather than built as json values first.
class TableText {
 public:
  explicit TableText(std::string& out) : out_(out) {}

  void BeginElement() {
    out_ += first_element_ ? "[\n    {" : ",\n    {";
    first_element_ = false;
    first_member_ = true;
  }
  void EndElement() { out_ += "\n    }"; }
  // "[]" for a table of no element.
  void End() { out_ += first_element_ ? "[]" : "\n  ]"; }

  void Integer(const char* key, int value) {
    Key(key);
    out_ += std::to_string(value);
  }
  void IntegerOrNull(const char* key, int value, bool given) {
    if (given) {
      Integer(key, value);
    } else {
      Null(key);
    }
  }
  void Null(const char* key) {
    Key(key);
    out_ += "null";
  }
  // As Real(): the shortest decimal of the single-precision value, read as a double.
  void Real(const char* key, float value) {
    Key(key);
    if (!std::isfinite(value)) {
      out_ += "null";
      return;
    }
    const std::string text = ShortestDecimal(value);
    double exact = 0;
    std::from_chars(text.data(), text.data() + text.size(), exact);
    char digits[64];
    out_.append(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, exact));
  }
  void RealOrNull(const char* key, float value, bool given) {
    if (given) {
      Real(key, value);
    } else {
      Null(key);
    }
  }
  void Text(const char* key, const std::string& text) {
    Key(key);
    AppendString(text);
  }
  void TextOrNull(const char* key, const std::string& text, bool given) {
    if (given) {
      Text(key, text);
    } else {
      Null(key);
    }
  }
  void Texts(const char* key, const std::vector<std::string>& texts) {
    Key(key);
    if (texts.empty()) {
      out_ += "[]";
      return;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
      out_ += i == 0 ? "[\n        " : ",\n        ";
      AppendString(texts[i]);
    }
    out_ += "\n      ]";
  }

 private:
  void Key(const char* key) {
    out_ += first_member_ ? "\n      \"" : ",\n      \"";
    first_member_ = false;
    out_ += key;
    out_ += "\": ";
  }
  void AppendString(const std::string& text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
      return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    });
    if (plain) {
      out_ += '"';
      out_ += text;
      out_ += '"';
    } else {
      out_ += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    }
  }

  std::string& out_;
  bool first_element_ = true;
  bool first_member_ = true;
};

// The kinds of the flags at each node and at each element.
struct FlagsAt {
  explicit FlagsAt(const std::vector<ResultFlag>& flags) {
    for (const ResultFlag& flag : flags) {
      if (flag.node != 0) nodes[flag.node].push_back(FlagKindName(flag.kind));
      if (flag.element != 0) elements[flag.element].push_back(FlagKindName(flag.kind));
    }
  }
  const std::vector<std::string>& Node(int number) const { return Of(nodes, number); }
  const std::vector<std::string>& Element(int number) const { return Of(elements, number); }

 private:
  static const std::vector<std::string>& Of(const std::map<int, std::vector<std::string>>& at,
                                            int number) {
    static const std::vector<std::string> kNone;
    const auto found = at.find(number);
    return found != at.end() ? found->second : kNone;
  }
  std::map<int, std::vector<std::string>> nodes, elements;
};

// Bytes the two tables take for each line of the results (a line for each end of each
// element), about: room made at once rather than as the text grows.
constexpr size_t kTableBytesPerRow = 400;

void AppendNodes(const ReportInput& in, const FlagsAt& flags, std::string& out) {
  TableText table(out);
  const auto node_table = NodeTable(in);
  for (const auto& [number, node] : *node_table) {
    table.BeginElement();
    table.Integer("number", number);
    table.Real("elevation", node.elevation);
    table.Real("pressure", node.pressure);
    table.RealOrNull("k_factor", node.k_factor, node.k_factor != 0);
    table.Real("sprinkler_flow", node.sprinkler);
    table.Real("outflow", node.outflow);
    table.TextOrNull("role", RoleName(node), !node.role.empty());
    table.Texts("flags", flags.Node(number));
    table.EndElement();
  }
  table.End();
}

void AppendPipes(const ReportInput& in, const FlagsAt& flags, std::string& out) {
  TableText table(out);
  const auto pipe_table = PipeTable(in);
  for (const PipeResult& p : *pipe_table) {
    const bool pipe = p.kind == ElementKind::kPipe;
    // The supply's test curve as an element: its loss is the supply's, its bore and lengths
    // only the model's.
    const bool curve = p.kind == ElementKind::kSupplyCurve;
    table.BeginElement();
    table.Integer("element", p.element);
    table.Text("kind", ElementKindName(p.kind));
    table.Integer("from", p.from);
    table.Integer("to", p.to);
    table.Real("flow", p.flow);
    table.RealOrNull("nominal", p.nominal, pipe && p.nominal != 0);
    table.IntegerOrNull("schedule", p.schedule, pipe && p.schedule != 0);
    table.RealOrNull("diameter", p.diameter, pipe);
    table.RealOrNull("length", p.length, pipe);
    table.RealOrNull("fittings_length", p.fittings_length, pipe);
    table.RealOrNull("equivalent_length", p.equivalent_length, pipe);
    table.IntegerOrNull("c_factor", p.c_factor, pipe);
    table.RealOrNull("velocity", p.velocity, pipe);
    table.RealOrNull("friction_loss", p.friction_loss, pipe || curve);
    table.RealOrNull("loss_per_foot", p.loss_per_foot, pipe);
    table.Texts("flags", flags.Element(p.element));
    table.EndElement();
  }
  table.End();
}

json Sprinklers(const ReportInput& in) {
  const ResultsHeader& h = in.results->header;
  json out = json::array();
  for (const SprinklerLine& s : in.results->sprinklers) {
    out.push_back({{"node", Whole(s.node)},
                   {"k_factor", Real(s.k_factor)},
                   {"pressure", Real(s.pressure)},
                   {"flow", Real(s.discharge)},
                   {"design", h.calc_mode == 1 && s.node == h.design_node},
                   {"flags", FlagKindsAt(in.flags, Whole(s.node), 0)}});
  }
  return out;
}

json Flags(const ReportInput& in) {
  json out = json::array();
  for (const ResultFlag& flag : in.flags) {
    out.push_back({{"kind", FlagKindName(flag.kind)},
                   {"node", WholeOrNull(flag.node)},
                   {"element", WholeOrNull(flag.element)},
                   {"value", Real(flag.value)},
                   {"text", flag.text}});
  }
  return out;
}

json Findings(const std::vector<Finding>& findings) {
  json out = json::array();
  for (const Finding& finding : findings) {
    out.push_back({{"node", WholeOrNull(finding.node)},
                   {"element", WholeOrNull(finding.element)},
                   {"text", finding.text}});
  }
  return out;
}

// The design basis, each open sprinkler against it, the verdict and its reasons.
json Design(const ReportInput& in) {
  const DesignCheck& check = *in.check;
  const DesignBasis& b = check.basis;
  json cushion = nullptr;
  if (b.cushion.kind != Cushion::Kind::kNone) {
    cushion = {{b.cushion.kind == Cushion::Kind::kPsi ? "psi" : "percent", Real(b.cushion.value)}};
  }
  json basis = {{"hazard", b.hazard.empty() ? json(nullptr) : json(b.hazard)},
                {"occupancy", b.occupancy.empty() ? json(nullptr) : json(b.occupancy)},
                {"system", b.system == SystemType::kNotGiven ? json(nullptr)
                                                              : json(SystemName(b.system))},
                {"density", RealOrNull(b.density, b.Given())},
                {"area", RealOrNull(b.area, b.Given())},
                {"coverage", RealOrNull(b.coverage, b.coverage > 0)},
                {"min_pressure", Real(b.min_pressure)},
                {"hose_inside", Real(b.hose_inside)},
                {"hose_outside", Real(b.hose_outside)},
                {"cushion", cushion},
                {"test_max_age", b.test_max_age}};
  json sprinklers = json::array();
  for (const SprinklerCheck& s : check.sprinklers) {
    sprinklers.push_back({{"node", s.node},
                          {"k_factor", Real(s.k_factor)},
                          {"coverage", RealOrNull(s.coverage, s.coverage > 0)},
                          {"required_flow", Real(static_cast<float>(RoundedUp(s.required.flow)))},
                          {"required_pressure",
                           Real(static_cast<float>(RoundedUp(s.required.pressure)))},
                          {"flow", Real(s.flow)},
                          {"pressure", Real(s.pressure)},
                          {"meets", s.Meets()}});
  }
  return {{"verdict", check.Headline()},
          {"basis", basis},
          {"sprinklers_needed", WholeOrNull(check.sprinklers_needed)},
          {"open_flow", Real(check.open_flow)},
          {"area_flow", RealOrNull(check.area_flow, b.Given())},
          {"sprinklers", sprinklers},
          {"reasons", Findings(check.reasons)}};
}

}  // namespace

std::string ResultsJson(const ReportInput& in) {
  const json out = {{"format", "vork-results"},
                    {"schema_version", kResultsSchemaVersion},
                    {"program", {{"name", ProgramName()}, {"version", ProgramVersion()}}},
                    {"date", in.date},
                    {"project", {{"name", in.project->name}, {"title", in.project->title}}},
                    {"calculation", CalculationJson(in)},
                    {"outcome", Outcome(in)},
                    {"supplies", Supplies(in)},
                    {"nodes", nullptr},
                    {"pipes", nullptr},
                    {"sprinklers", Sprinklers(in)},
                    {"flags", Flags(in)},
                    {"warnings", Findings(in.check->warnings)},
                    {"design", Design(in)}};
  // Texts come from the description as the engineer wrote them: bytes that are not UTF-8 are
  // replaced rather than refused, so the results are written all the same.
  const std::string frame = out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  // The two tables take their places: a member of the outermost object starts a line two
  // columns in, and no text holds a line end of its own (it is written \\n), so each key is
  // found once, nodes before pipes.
  const FlagsAt flags(in.flags);
  constexpr std::string_view kNodes = "\n  \"nodes\": ", kPipes = "\n  \"pipes\": ";
  const size_t at_nodes = frame.find(kNodes) + kNodes.size();
  const size_t at_pipes = frame.find(kPipes) + kPipes.size();
  constexpr size_t kNull = 4;  // the "null" each table stands in place of
  std::string text;
  text.reserve(frame.size() + kTableBytesPerRow * in.results->nodes.size());
  text.append(frame, 0, at_nodes);
  AppendNodes(in, flags, text);
  text.append(frame, at_nodes + kNull, at_pipes - at_nodes - kNull);
  AppendPipes(in, flags, text);
  text.append(frame, at_pipes + kNull);
  return text;
}

std::string ResultsJsonFileName(const Project& project) {
  return project.name + ".json";
}

}  // namespace vork::menu
