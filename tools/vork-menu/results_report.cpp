// Building the report's tables from the node list, the element-detail list and the sprinklers.
#include "results_report.h"

#include <cmath>
#include <cstdio>

#include "flow_imbalance.h"
#include "node_results.h"
#include "pipe_results.h"
#include "result_flags.h"
#include "text.h"
#include "water_supply.h"

namespace vork::menu {
namespace {

int Whole(float value) { return static_cast<int>(std::lround(value)); }

void AddSupplyLines(const SupplyDemand& d, std::vector<std::string>& out) {
  out.push_back(Format("  WATER SUPPLY AT NODE %d:", d.node));
  if (d.test) {
    out.push_back(Format("    FLOW TEST %.1f PSI STATIC, %.1f PSI RESIDUAL AT %.0f GPM",
                         d.test->static_pressure, d.test->residual_pressure, d.test->flow));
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

void AddSummary(const ResultsFile& results, const Project& project,
                const std::vector<ResultFlag>& flags, std::vector<std::string>& out) {
  const ResultsHeader& h = results.header;
  out.push_back("SUMMARY");
  for (const SupplyResult& s : SupplyResults(results)) {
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
    out.push_back("  PLAIN CALCULATION: NO DESIGN NODE");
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
  for (const SupplyDemand& demand : DemandsAtSupplies(project, results)) {
    AddSupplyLines(demand, out);
  }
  if (flags.empty()) {
    out.push_back("  NO FLAGS");
    return;
  }
  out.push_back("  FLAGS:");
  for (const ResultFlag& flag : flags) out.push_back("  " + flag.text);
}

void AddNodeTable(const ResultsFile& results, std::vector<std::string>& out) {
  out.push_back("NODES");
  out.push_back("   NODE  ELEVATION FT  PRESSURE PSI  SPRINKLER GPM  OUTFLOW GPM");
  for (const auto& [number, row] : NodeResults(results)) {
    out.push_back(Format("  %5d  %12.2f  %12.2f  %13.2f  %11.2f  %s", number, row.elevation,
                         row.pressure, row.sprinkler, row.outflow, row.role.c_str()));
  }
}

void AddPipeTable(const ResultsFile& results, const Project& project,
                  std::vector<std::string>& out) {
  out.push_back("PIPES (FLOW FROM THE FIRST NODE TO THE SECOND; NOMINAL AND INSIDE DIAMETER IN;");
  out.push_back("  LENGTHS IN FT: PIPE, FITTINGS, EQUIVALENT; LOSS IN PSI PER FT OF EQUIVALENT)");
  out.push_back(Format("  %4s %5s %5s %4s %6s %6s %5s %6s %3s %7s %5s %6s", "ELEM", "FROM", "TO",
                       "NOM", "DIAM", "LENGTH", "FITT", "EQUIV", "C", "GPM", "FT/S", "PSI/FT"));
  for (const PipeResult& p : PipeResults(results, project)) {
    if (p.kind != ElementKind::kPipe) {
      const char* kind = p.kind == ElementKind::kPump ? "PUMP" : "METER";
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

void AddSprinklerTable(const ResultsFile& results, std::vector<std::string>& out) {
  out.push_back("SPRINKLERS");
  out.push_back("   NODE  K-FACTOR  PRESSURE PSI  DISCHARGE GPM");
  for (const SprinklerLine& s : results.sprinklers) {
    const bool design = results.header.calc_mode == 1 && s.node == results.header.design_node;
    out.push_back(Format("  %5d  %8.2f  %12.2f  %13.2f  %s", Whole(s.node), s.k_factor, s.pressure,
                         s.discharge, design ? "DESIGN" : ""));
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
      if (results.details[i][11] != node) continue;
      supply.flow += std::fabs(results.nodes[i].flow);
      supply.pressure = results.details[i][15];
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

std::vector<std::string> ResultsSummary(const ResultsFile& results, const Project& project) {
  const std::vector<ResultFlag> flags = FindResultFlags(
      results, {project.calculation.minimum_sprinkler_pressure, project.calculation.velocity_limit});
  std::vector<std::string> out;
  for (const ResultFlag& flag : flags) {
    if (flag.kind == FlagKind::kDesignNotConfirmed) out.push_back(flag.text);
  }
  out.push_back("RESULTS: " + results.title);
  out.push_back("");
  AddSummary(results, project, flags, out);
  return out;
}

std::vector<std::string> ResultsReport(const ResultsFile& results, const Project& project) {
  std::vector<std::string> out = ResultsSummary(results, project);
  out.push_back("");
  AddNodeTable(results, out);
  out.push_back("");
  AddPipeTable(results, project, out);
  out.push_back("");
  AddSprinklerTable(results, out);
  return out;
}

}  // namespace vork::menu
