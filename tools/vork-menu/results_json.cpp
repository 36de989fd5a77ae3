// Writing the results as JSON with nlohmann::json. Every real is written as the shortest
// decimal that reads back as the single-precision value the results file holds, so a program
// comparing the two finds the same figures.
#include "results_json.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "exit_status.h"
#include "flow_imbalance.h"
#include "handoff_files.h"
#include "node_results.h"
#include "pipe_results.h"
#include "program_version.h"
#include "results_report.h"
#include "text.h"
#include "water_supply.h"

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

json Nodes(const ReportInput& in) {
  json out = json::array();
  for (const auto& [number, node] : NodeResults(*in.results, in.project)) {
    out.push_back({{"number", number},
                   {"elevation", Real(node.elevation)},
                   {"pressure", Real(node.pressure)},
                   {"k_factor", RealOrNull(node.k_factor, node.k_factor != 0)},
                   {"sprinkler_flow", Real(node.sprinkler)},
                   {"outflow", Real(node.outflow)},
                   {"role", node.role.empty() ? json(nullptr) : json(RoleName(node))},
                   {"flags", FlagKindsAt(in.flags, number, 0)}});
  }
  return out;
}

json Pipes(const ReportInput& in) {
  json out = json::array();
  for (const PipeResult& p : PipeResults(*in.results, *in.project)) {
    const bool pipe = p.kind == ElementKind::kPipe;
    // The supply's test curve as an element: its loss is the supply's, its bore and lengths
    // only the model's.
    const bool curve = p.kind == ElementKind::kSupplyCurve;
    out.push_back({{"element", p.element},
                   {"kind", ElementKindName(p.kind)},
                   {"from", p.from},
                   {"to", p.to},
                   {"flow", Real(p.flow)},
                   {"nominal", RealOrNull(p.nominal, pipe && p.nominal != 0)},
                   {"schedule", pipe ? WholeOrNull(p.schedule) : json(nullptr)},
                   {"diameter", RealOrNull(p.diameter, pipe)},
                   {"length", RealOrNull(p.length, pipe)},
                   {"fittings_length", RealOrNull(p.fittings_length, pipe)},
                   {"equivalent_length", RealOrNull(p.equivalent_length, pipe)},
                   {"c_factor", pipe ? json(p.c_factor) : json(nullptr)},
                   {"velocity", RealOrNull(p.velocity, pipe)},
                   {"friction_loss", RealOrNull(p.friction_loss, pipe || curve)},
                   {"loss_per_foot", RealOrNull(p.loss_per_foot, pipe)},
                   {"flags", FlagKindsAt(in.flags, 0, p.element)}});
  }
  return out;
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
                    {"nodes", Nodes(in)},
                    {"pipes", Pipes(in)},
                    {"sprinklers", Sprinklers(in)},
                    {"flags", Flags(in)},
                    {"warnings", Findings(in.check->warnings)},
                    {"design", Design(in)}};
  // Texts come from the description as the engineer wrote them: bytes that are not UTF-8 are
  // replaced rather than refused, so the results are written all the same.
  return out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string ResultsJsonFileName(const Project& project) {
  return project.name + ".json";
}

}  // namespace vork::menu
