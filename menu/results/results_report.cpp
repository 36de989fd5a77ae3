// Building the report's tables from the node list, the element-detail list and the sprinklers.
#include "menu/results/results_report.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "menu/results/flow_imbalance.h"
#include "menu/results/node_results.h"
#include "menu/results/pipe_results.h"
#include "menu/results/result_flags.h"
#include "menu/common/text.h"
#include "menu/results/water_supply.h"

namespace vork::menu {
namespace {

int Whole(float value) { return static_cast<int>(std::lround(value)); }

void AddSupplyLines(const SupplyDemand& d, const Cushion& cushion,
                    std::vector<std::string>& out) {
  out.push_back(Format("  WATER SUPPLY AT NODE %d:", d.node));
  if (d.test) {
    out.push_back(Format("    FLOW TEST %.1f PSI STATIC, %.1f PSI RESIDUAL AT %.0f GPM",
                         d.test->static_pressure, d.test->residual_pressure, d.test->flow));
  }
  if (d.model == SupplyModel::kCurve) {
    out.push_back(cushion.kind == Cushion::Kind::kNone
                      ? "    THE SUPPLY TAKEN AT ITS TEST CURVE: THE OPERATING POINT"
                      : "    THE SUPPLY TAKEN AT ITS TEST CURVE LESS THE " + CushionText(cushion) +
                            " CUSHION");
  }
  if (d.hose_inside + d.hose_outside > 0) {
    out.push_back(Format("    HOSE: %.0f GPM INSIDE, %.0f GPM OUTSIDE", d.hose_inside,
                         d.hose_outside));
  }
  out.push_back(Format("    DEMAND %.1f GPM AT %.2f PSI, HOSE %.0f GPM: TOTAL %.1f GPM",
                       d.system_flow, d.required_pressure, d.hose_allowance, d.total_flow));
  if (d.test) {
    out.push_back(Format("    AVAILABLE AT %.1f GPM: %.2f PSI", d.total_flow,
                         d.available_pressure));
    out.push_back("    SAFETY MARGIN " + MarginText(d));
  }
  out.push_back("    " + Verdict(d));
}

// The design basis, the open sprinklers against the design area, each supply, the verdict and
// its reasons, the warnings.
void AddDesignLines(const DesignCheck& check, std::vector<std::string>& out) {
  const DesignBasis& b = check.basis;
  const std::string hazard = HazardText(b);
  if (!hazard.empty()) out.push_back("  " + hazard);
  const std::string cushion = "CUSHION " + CushionText(b.cushion);
  if (!b.Given()) {
    out.push_back("  DESIGN BASIS: NOT GIVEN; " + cushion);
    out.push_back("  EACH SPRINKLER: AT LEAST " + Plain(b.min_pressure) + " PSI");
  } else {
    out.push_back("  DESIGN BASIS: " + Fixed(b.density, 2) + " GPM/SQ FT OVER " + Plain(b.area) +
                  " SQ FT; " + cushion);
    out.push_back("  EACH SPRINKLER: " +
                  (b.coverage > 0 ? Plain(b.coverage) + " SQ FT UNLESS ITS OWN IS GIVEN"
                                  : std::string("ITS OWN COVERAGE")) +
                  ", AT LEAST " + Plain(b.min_pressure) + " PSI");
    const std::string needed =
        check.sprinklers_needed > 0
            ? " OF " + std::to_string(check.sprinklers_needed) + " NEEDED"
            : Format(", COVERING %s OF %s SQ FT", Plain(check.covered_area).c_str(),
                     Plain(b.area).c_str());
    out.push_back(Format("  OPEN SPRINKLERS: %zu%s; %.1f GPM OF %.1f GPM NEEDED",
                         check.sprinklers.size(), needed.c_str(), check.open_flow,
                         check.area_flow));
  }
  for (const SupplyDemand& demand : check.supplies) AddSupplyLines(demand, b.cushion, out);
  out.push_back("  " + check.Headline() + (check.reasons.empty() ? "" : ":"));
  for (const std::string& reason : check.NumberedReasons()) out.push_back("    " + reason);
  if (check.warnings.empty()) return;
  out.push_back("  WARNINGS:");
  for (const Finding& warning : check.warnings) out.push_back("    " + warning.text);
}

void AddSummary(const ResultsFile& results, const Project& project, const DesignCheck& check,
                const std::map<int, NodeResult>& nodes, std::vector<std::string>& out) {
  const ResultsHeader& h = results.header;
  out.push_back("SUMMARY");
  for (const SupplyResult& s : SupplyResults(results)) {
    const Supply* supply = project.FindSupply(s.node);
    if (supply != nullptr && supply->curve_of != 0 && nodes.count(supply->curve_of) != 0) {
      out.push_back(Format("  SUPPLY NODE %d: FLOW %.1f GPM, PRESSURE %.2f PSI (TEST CURVE FROM "
                           "NODE %d)",
                           supply->curve_of, s.flow, nodes.at(supply->curve_of).pressure, s.node));
      continue;
    }
    out.push_back(
        Format("  SUPPLY NODE %d: FLOW %.1f GPM, PRESSURE %.2f PSI", s.node, s.flow, s.pressure));
  }
  if (h.calc_mode == 1) {
    float flow = 0;
    for (const SprinklerLine& s : results.sprinklers) {
      if (s.node == h.design_node) flow = s.discharge;
    }
    out.push_back(Format("  DESIGN NODE %d: PRESSURE %.2f PSI, FLOW %.1f GPM", Whole(h.design_node),
                         h.design_pressure, flow));
  } else {
    bool curve = false;
    for (const SupplyDemand& d : check.supplies) curve = curve || d.model == SupplyModel::kCurve;
    out.push_back(curve ? "  PLAIN CALCULATION: THE WATER SUPPLY AT ITS TEST CURVE"
                        : "  PLAIN CALCULATION FROM THE SUPPLY PRESSURE");
  }
  out.push_back(Format("  LAST ITERATION: MAXIMUM IMBALANCE %.4g, AVERAGE IMBALANCE %.4g",
                       h.maximum_imbalance, h.average_imbalance));
  out.push_back(Format("  (CONVERGED WHEN NO HEAD CORRECTION EXCEEDS %.4g PSI)",
                       h.allowable_imbalance == 0 ? 0.25f : h.allowable_imbalance));
  const FlowImbalance imbalance = LargestFlowImbalance(results);
  if (imbalance.node != 0) {
    out.push_back(Format("  LARGEST FLOW IMBALANCE: %.3f GPM AT NODE %d", std::fabs(imbalance.gpm),
                         imbalance.node));
  }
  AddDesignLines(check, out);
}

void AddNodeTable(const std::map<int, NodeResult>& nodes, std::vector<std::string>& out) {
  out.push_back("NODES");
  out.push_back("   NODE  ELEVATION FT  PRESSURE PSI  SPRINKLER GPM  OUTFLOW GPM");
  for (const auto& [number, row] : nodes) {
    out.push_back(Format("  %5d  %12.2f  %12.2f  %13.2f  %11.2f  %s", number, row.elevation,
                         row.pressure, row.sprinkler, row.outflow, row.role.c_str()));
  }
}

void AddPipeTable(const std::vector<PipeResult>& pipes, std::vector<std::string>& out) {
  out.push_back("PIPES (FLOW FROM THE FIRST NODE TO THE SECOND; NOMINAL AND INSIDE DIAMETER IN;");
  out.push_back("  LENGTHS IN FT: PIPE, FITTINGS, EQUIVALENT; LOSS IN PSI PER FT OF EQUIVALENT)");
  out.push_back(Format("  %4s %5s %5s %4s %6s %6s %5s %6s %3s %7s %5s %6s", "ELEM", "FROM", "TO",
                       "NOM", "DIAM", "LENGTH", "FITT", "EQUIV", "C", "GPM", "FT/S", "PSI/FT"));
  for (const PipeResult& p : pipes) {
    if (p.kind != ElementKind::kPipe) {
      const char* kind = p.kind == ElementKind::kPump    ? "PUMP"
                         : p.kind == ElementKind::kMeter ? "METER"
                                                         : "WATER SUPPLY CURVE";
      out.push_back(Format("  %4d %5d %5d %-35s %7.1f", p.element, p.from, p.to, kind, p.flow));
      continue;
    }
    const std::string nominal = p.nominal != 0 ? Plain(p.nominal) : "-";
    out.push_back(Format("  %4d %5d %5d %4s %6.3f %6.1f %5.1f %6.1f %3d %7.1f %5.2f %6.4f",
                         p.element, p.from, p.to, nominal.c_str(), p.diameter, p.length,
                         p.fittings_length, p.equivalent_length, p.c_factor, p.flow, p.velocity,
                         p.loss_per_foot));
  }
}

// Each open sprinkler with what it needs: flow and pressure rounded up, as the checks state
// them; SHORT where it falls below either.
void AddSprinklerTable(const DesignCheck& check, std::vector<std::string>& out) {
  out.push_back("SPRINKLERS (NEEDED: DENSITY x COVERAGE, AT NO LESS THAN THE LEAST PRESSURE)");
  out.push_back("   NODE  K-FACTOR  PRESSURE PSI  DISCHARGE GPM  NEED GPM  NEED PSI");
  for (const SprinklerCheck& s : check.sprinklers) {
    const std::string mark = std::string(s.design ? "DESIGN " : "") + (s.Meets() ? "" : "SHORT");
    const std::string flow = s.required.flow > 0 ? Fixed(RoundedUp(s.required.flow), 2) : "-";
    out.push_back(Format("  %5d  %8.2f  %12.2f  %13.2f  %8s  %8.2f %s", s.node, s.k_factor,
                         s.pressure, s.flow, flow.c_str(), RoundedUp(s.required.pressure),
                         mark.c_str()));
  }
}

}  // namespace

std::vector<SupplyResult> SupplyResults(const ResultsFile& results) {
  std::vector<SupplyResult> supplies;
  for (float node : results.header.supply_nodes) {
    if (node == 0) continue;
    SupplyResult supply{Whole(node), 0, 0};
    bool found = false;
    // Every element line reaching the supply from the network carries part of its inflow.
    for (size_t i = 0; i < results.details.size(); ++i) {
      if (results.details[i][results_line::kFarNode] != node) continue;
      supply.flow += std::fabs(results.nodes[i].flow);
      supply.pressure = results.details[i][results_line::kFarPressure];
      found = true;
    }
    if (found) supplies.push_back(supply);
  }
  return supplies;
}

LowestSprinkler FindLowestSprinkler(const ResultsFile& results) {
  LowestSprinkler lowest;
  for (const SprinklerLine& s : results.sprinklers) {
    if (results.header.calc_mode == 1 && s.node == results.header.design_node) continue;
    if (lowest.node == 0 || s.pressure < lowest.pressure) lowest = {Whole(s.node), s.pressure};
  }
  return lowest;
}

namespace {

std::vector<std::string> SummaryLines(const ResultsFile& results, const Project& project,
                                      const DesignCheck& check,
                                      const std::map<int, NodeResult>& nodes) {
  std::vector<std::string> out;
  if (check.not_confirmed) out.push_back(check.reasons.front().text);
  out.push_back("RESULTS: " + results.title);
  out.push_back("");
  AddSummary(results, project, check, nodes, out);
  return out;
}

}  // namespace

std::vector<std::string> ResultsSummary(const ResultsFile& results, const Project& project,
                                        const DesignCheck& check) {
  return SummaryLines(results, project, check, NodeResults(results, &project));
}

std::vector<std::string> ResultsReport(const ResultsFile& results, const Project& project,
                                       const DesignCheck& check,
                                       const std::map<int, NodeResult>& nodes,
                                       const std::vector<PipeResult>& pipes) {
  std::vector<std::string> out = SummaryLines(results, project, check, nodes);
  out.push_back("");
  AddNodeTable(nodes, out);
  out.push_back("");
  AddPipeTable(pipes, out);
  out.push_back("");
  AddSprinklerTable(check, out);
  return out;
}

std::vector<std::string> ResultsReport(const ResultsFile& results, const Project& project,
                                       const DesignCheck& check) {
  return ResultsReport(results, project, check, NodeResults(results, &project),
                       PipeResults(results, project));
}

}  // namespace vork::menu
