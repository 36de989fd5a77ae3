// The calculation's stages in memory, in the order the calculation program runs them.
#include "calculation_in_memory.h"

#include "common/fault.h"
#include "handoff_files.h"
#include "network/calc_parameters.h"
#include "network/load_network.h"
#include "results/demand_node_check.h"
#include "results/pressure_estimates.h"
#include "results/results_file.h"
#include "results/results_state.h"
#include "solver/newton_iteration.h"

namespace vork::menu {
namespace {

// Nobody watches: every poll goes on, and what the iteration shows is let go.
class QuietHost final : public IterationHost {
 public:
  void ShowStatus(std::string_view) override {}
  void ShowTableHead() override {}
  void ShowTableRow(const IterationRow&) override {}
  void ClearTableRows() override {}
  PollAnswer Poll(bool) override { return {}; }
};

class AskedForRecalculation final : public RecalculationQuestion {
 public:
  bool Recalculate(const std::string&) override { return true; }
};

class StringSink final : public TextSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// The 17 items of VORK.TMP as the calculation reads them back from their number text.
CalcParameters ParametersOf(const Project& project, const CalculationSetup& setup,
                            const CalculationRows& rows, const std::string& project_path) {
  const Calculation& c = project.calculation;
  CalcParameters p;
  p.ProjectTitle = project.title;
  p.ProjectPath = project_path;
  p.ElementCount = static_cast<int16_t>(rows.element_count);
  p.DesignNodeElevation = AsWritten(rows.design_elevation_head);
  p.SupplyElevation1 = AsWritten(rows.supply_elevation_heads[0]);
  p.SupplyElevation2 = AsWritten(rows.supply_elevation_heads[1]);
  p.SupplyElevation3 = AsWritten(rows.supply_elevation_heads[2]);
  p.DampingFactor = AsWritten(c.damping_factor);
  p.MinDampingFactor = AsWritten(c.min_damping_factor);
  p.UserSelectedNode = setup.chosen_by_user ? 1 : 0;
  p.DefaultCFactor = static_cast<int16_t>(c.default_c_factor);
  return p;
}

}  // namespace

CalculationInMemory CalculateInMemory(const Project& project, const CalculationSetup& setup,
                                      const CalculationRows& rows, const std::string& project_file,
                                      const std::string& project_path) {
  CalculationInMemory run;
  CalcParameters params = ParametersOf(project, setup, rows, project_path);
  NetworkModel net;
  CreateElementTable(net, params.ElementCount);
  LoadNetwork(net, params.SacMode, NetworkFileText(project, rows));

  QuietHost host;
  IterationState it;
  const IterationSettings settings{params.DampingFactor, params.MinDampingFactor,
                                   params.DefaultCFactor};
  const IterationOutcome outcome = RunNewtonIteration(net, settings, it, host);
  run.iterations = it.IterationsInAll;
  if (!outcome.converged()) {
    run.failure = std::string(outcome.message());
    return run;
  }
  run.converged = true;
  params.DampingFactor = it.DampingFactor;
  params.MinDampingFactor = it.MinDampingFactor;

  // Asked for the recalculation, the check answers with the node it found; the sprinklers it
  // raises to the design pressure are raised either way, so the results are those written
  // when the finding is passed over.
  AskedForRecalculation question;
  const int16_t status =
      DemandNodeCheck(net.Elements, net.Values, params.UserSelectedNode, question);
  if (status > 0) run.more_demanding_node = status;

  ResultsState results;
  StringSink sink;
  WriteResults(sink, net, params, it.MaximumImbalance, results);
  run.results_file = std::move(sink.text);
  run.project_file = RewrittenProjectFile(net, params, results, project_file);
  return run;
}

}  // namespace vork::menu
