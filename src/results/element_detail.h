// The element-detail line of the results file: both ends of an element with their K-factor,
// elevation, flow and pressure, and the pipe's Hazen-Williams friction loss and velocity.
#pragma once

#include <cstdint>
#include <string>

#include "network/calc_parameters.h"
#include "network/element_table.h"
#include "results/results_state.h"
#include "results/row_index.h"

namespace vork {

// The Hazen-Williams C-factor written for a row: minus the type code for a device, the factor
// of the pipe code (type 1: `default_c_factor`), or the previous result (kept in
// `results.LastCFactor`) for a code without a rule, 0 before the first.
float RowCFactor(const ElementTable& table, int row, int16_t default_c_factor,
                 ResultsState& results);

// The rows the detail lines look up, indexed once the node numbers of the table are final:
// by own node, by own node among the sprinkler rows, and by the element's two ends.
struct DetailRows {
  DetailRows() = default;
  explicit DetailRows(const NetworkModel& net);
  RowIndex own_node, own_sprinkler, element_ends;
};

// The powers of the last bore and C-factor met, which repeat from row to row: the same base
// gives the same bits without the call. One for each run of lines made in turn.
struct DetailPowers {
  class RepeatedPower {
   public:
    explicit RepeatedPower(float exponent) : exponent_(exponent) {}
    float Of(float base);

   private:
    float exponent_;
    bool known_ = false;
    uint32_t base_bits_ = 0;
    float power_ = 0;
  };
  DetailPowers();
  RepeatedPower diameter_power, c_factor_power;
};

// The 20 values of the row's detail line, without the line end, appended to `text`.
void ElementDetailLine(const NetworkModel& net, const CalcParameters& params, ResultsState& results,
                       const DetailRows& rows, DetailPowers& powers, int row, std::string& text);

}  // namespace vork
