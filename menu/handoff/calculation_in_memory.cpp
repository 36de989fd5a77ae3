// The calculation's stages in memory, in the order the calculation program runs them.
#include "menu/handoff/calculation_in_memory.h"

#include <algorithm>
#include <cmath>

#include "common/fault.h"
#include "common/idle_source.h"
#include "network/device_tables.h"
#include "network/type_codes.h"
#include "menu/handoff/handoff_files.h"
#include "network/calc_parameters.h"
#include "network/load_network.h"
#include "results/demand_node_check.h"
#include "results/pressure_estimates.h"
#include "results/results_file.h"
#include "results/results_state.h"
#include "solver/newton_iteration.h"

namespace vork::menu {
namespace {

// Nobody watches: what the iteration shows is let go, and no poll is made (nothing can come)
// until the iterations given are spent; the next poll then aborts.
class QuietHost final : private IdleSource, public IterationHost {
 public:
  explicit QuietHost(int most_iterations)
      : IterationHost(static_cast<IdleSource*>(this)), most_iterations_(most_iterations) {
    no_more_keys_ = true;
  }
  void ShowStatus(std::string_view) override {}
  void ShowTableHead() override {}
  void ShowTableRow(const IterationRow&) override {
    if (most_iterations_ > 0 && ++rows_ >= most_iterations_) no_more_keys_ = false;
  }
  void ClearTableRows() override {}
  PollAnswer Poll(bool) override {
    if (most_iterations_ > 0 && rows_ >= most_iterations_) return {PollAnswer::Kind::kAbort};
    return {};
  }

 private:
  int most_iterations_;
  int rows_ = 0;
};

// The rows and network values as the calculation reads them from the network file: the rows
// stand in the values their number text gives already, the network values and the device data
// are given the same, and the loader's counts are made as it makes them.
void LoadRows(NetworkModel& net, const CalculationRows& rows) {
  NetworkValues& v = net.Values;
  ElementTable& table = net.Elements;
  if (static_cast<int>(rows.rows.size()) >= table.last_row()) RaiseFault(kFaultSubscript);
  int16_t row = 0;
  for (const ElementRow& given : rows.rows) {
    ++row;
    std::copy(given.begin(), given.end(), table.Row(row));
    CountDeviceRow(v, given[col::kTypeCode]);
  }
  // The end marker stays in its row, which ends the last node's group for the grouping scan.
  table.At(row + 1, col::kElementNumber) = kEndMarker;
  v.RowCount = row;
  v.SupplyNode1 = AsWritten(rows.supply_nodes[0]);
  v.DesignPressure = AsWritten(rows.design_pressure);
  v.DefaultKFactor = AsWritten(rows.default_k_factor);
  v.SupplyNode2 = AsWritten(rows.supply_nodes[1]);
  v.SupplyNode3 = AsWritten(rows.supply_nodes[2]);
  v.CalcMode = static_cast<int16_t>(rows.calc_mode);
  v.DesignNode = AsWritten(rows.design_node);
  v.DesignKFactor = AsWritten(rows.design_k_factor);
  v.AverageImbalance = 0;
  v.AllowableImbalance = AsWritten(rows.allowable_imbalance);
  v.InflowEstimate = AsWritten(rows.inflow_estimate);
  if (v.PumpRowCount / 2 > kMaxDevices || v.MeterRowCount / 2 > kMaxDevices) {
    RaiseFault(kFaultSubscript);
  }
  for (int d = 1; d <= v.PumpRowCount / 2; ++d) {
    for (int item = 1; item <= 9; ++item) {
      DeviceItem(net.Pumps, d, item) =
          AsWritten(rows.pump_data[static_cast<size_t>(d - 1)][static_cast<size_t>(item - 1)]);
    }
  }
  for (int d = 1; d <= v.MeterRowCount / 2; ++d) {
    for (int item = 1; item <= 3; ++item) {
      DeviceItem(net.Meters, d, item) =
          AsWritten(rows.meter_data[static_cast<size_t>(d - 1)][static_cast<size_t>(item - 1)]);
    }
  }
}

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
                                      const std::string& project_path, int most_iterations) {
  CalculationInMemory run;
  CalcParameters params = ParametersOf(project, setup, rows, project_path);
  NetworkModel net;
  CreateElementTable(net, params.ElementCount);
  LoadRows(net, rows);

  QuietHost host(most_iterations);
  IterationState it;
  const IterationSettings settings{params.DampingFactor, params.MinDampingFactor,
                                   params.DefaultCFactor};
  const IterationOutcome outcome = RunNewtonIteration(net, settings, it, host);
  run.iterations = it.IterationsInAll;
  if (!outcome.converged()) {
    run.failure = outcome.end == IterationEnd::kAborted
                      ? "NOT CONVERGED IN " + std::to_string(most_iterations) + " ITERATIONS"
                      : std::string(outcome.message());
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
