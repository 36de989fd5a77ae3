// Element-detail lines of the results file. Flows in gpm, diameters in inches, lengths in feet,
// pressures in psi, elevations written in feet of water (2.31 ft per psi).
#include "results/element_detail.h"

#include <bit>
#include <cmath>

#include "common/conversions.h"
#include "network/hazen_williams.h"
#include "network/type_codes.h"
#include "results/item_line.h"
#include "results/row_lookup.h"

namespace vork {
namespace {

constexpr float kFeetPerPsi = 2.31f;
constexpr float kVelocityFactor = 0.4085f;        // ft/s from gpm over square inches of bore
constexpr float kVelocityHeadFactor = 0.001123f;  // psi from gpm^2 over inch^4
// Written for a negated flow of zero, so that the first row of a still element still carries
// a sign.
constexpr float kStillFlowMark = -0.01f;

// What the detail line shows of one end of the element.
struct EndValues {
  float k_factor = 0;
  float elevation = 0;  // psi
  float flow = 0;
  float pressure = 0;
};

float Sum(float a, float b) { return StoreReal(static_cast<double>(a) + b); }
float Difference(float a, float b) { return StoreReal(static_cast<double>(a) - b); }

// The far end of row i: the design sprinkler, a supply, or the node's own first row. A node
// that is none of these and has no row of its own is known only by the head the row holds for
// it, with nothing at it.
EndValues FarEnd(const NetworkModel& net, const CalcParameters& params, const DetailRows& rows,
                 int row) {
  const ElementTable& table = net.Elements;
  const NetworkValues& v = net.Values;
  const float node = table.At(row, col::kFarNode);
  EndValues end;
  if (node == v.DesignNode) {
    end = {v.DesignKFactor, params.DesignNodeElevation, v.DesignFlow, v.DesignPressure};
  } else if (const int supply = SupplyNumber(v, node); supply != 0) {
    end.elevation = SupplyElevation(params, supply);
    end.flow = -std::fabs(table.At(row, col::kFlow));
    end.pressure = Difference(table.At(row, col::kFarHead), end.elevation);
  } else if (const int j = rows.own_node.FirstFrom(node); j != 0) {
    end.k_factor = table.At(j, col::kKFactor);
    end.elevation = table.At(j, col::kElevation);
    end.flow = Sum(table.At(j, col::kOutflow), table.At(j, col::kDischarge));
    end.pressure = Difference(table.At(j, col::kOwnHead), end.elevation);
  } else {
    end.pressure = table.At(row, col::kFarHead);
  }
  end.k_factor = SprinklerKFactor(v, end.k_factor);
  return end;
}

// This end of row i. A node's sprinkler stands on one of its rows only: a row without it takes
// the K-factor and flow of the node's earlier sprinkler row, with the row's own pressure.
EndValues OwnEnd(const NetworkModel& net, const DetailRows& rows, int row) {
  const ElementTable& table = net.Elements;
  EndValues end;
  end.elevation = table.At(row, col::kElevation);
  end.k_factor = SprinklerKFactor(net.Values, table.At(row, col::kKFactor));
  end.pressure = table.At(row, col::kPressure);
  end.flow = Sum(table.At(row, col::kOutflow), table.At(row, col::kDischarge));
  if (end.k_factor != 0.0f) return end;
  end.pressure = Difference(table.At(row, col::kOwnHead), table.At(row, col::kElevation));
  const int k = rows.own_sprinkler.FirstFrom(table.At(row, col::kOwnNode));
  if (k != 0 && k < row) {
    end.k_factor = SprinklerKFactor(net.Values, table.At(k, col::kKFactor));
    end.flow = Sum(table.At(k, col::kOutflow), table.At(k, col::kDischarge));
  }
  return end;
}

// The element's flow as the menu program reads it: where the row for the other end follows
// and both rows hold flows of one sign, the first row shows the flow negated.
float SignAdjustedFlow(const ElementTable& table, const DetailRows& rows, int row) {
  const float flow = table.At(row, col::kFlow);
  const int k = rows.element_ends.FirstFrom(table.At(row, col::kFarNode),
                                            table.At(row, col::kOwnNode), row + 1);
  if (k == 0) return flow;
  const float other = table.At(k, col::kFlow);
  if ((flow >= 0.0f) != (other >= 0.0f)) return flow;
  const float negated = -flow;
  return negated == 0.0f ? kStillFlowMark : negated;
}

struct PipeValues {
  float diameter = 0, length = 0, velocity = 0, loss_per_foot = 0, loss = 0, velocity_head = 0;
};

// Hazen-Williams loss and velocity of a pipe row. A zero bore or C-factor is a division fault;
// the powers and the bore's square and fourth power are kept in single precision on the way.
PipeValues PipeLaw(const ElementTable& table, DetailPowers& powers, int row, float c_factor) {
  const float flow = table.At(row, col::kFlow);
  PipeValues pipe;
  pipe.diameter = table.At(row, col::kDiameter);
  pipe.length = table.At(row, col::kLength);
  const float d2 = StoreReal(static_cast<double>(pipe.diameter) * pipe.diameter);
  const float d4 = StoreReal(static_cast<double>(d2) * d2);
  // The velocity divides by the bore squared in full precision; only the velocity pressure's
  // products are rounded on the way.
  pipe.velocity = StoreReal(Divide(static_cast<double>(kVelocityFactor) * flow,
                                   static_cast<double>(pipe.diameter) * pipe.diameter));
  const float flow_power = StoreReal(Power(std::fabs(flow), kLossExponent));
  const float diameter_power = powers.diameter_power.Of(pipe.diameter);
  const float c_power = powers.c_factor_power.Of(c_factor);
  pipe.loss_per_foot = StoreReal(Divide(static_cast<double>(kFrictionFactor) * flow_power,
                                        static_cast<double>(c_power) * diameter_power));
  pipe.loss = StoreReal(static_cast<double>(pipe.loss_per_foot) * pipe.length);
  pipe.velocity_head = StoreReal(
      Divide(static_cast<double>(kVelocityHeadFactor) * (static_cast<double>(flow) * flow), d4));
  return pipe;
}

float ElevationFeet(float head) { return StoreReal(static_cast<double>(head) * kFeetPerPsi); }

}  // namespace

float RowCFactor(const ElementTable& table, int row, int16_t default_c_factor,
                 ResultsState& results) {
  const float code = table.At(row, col::kTypeCode);
  float& last = results.LastCFactor;
  if (IsDeviceCode(code)) {
    last = -code;
  } else if (const PipeTypeCode* type = FindPipeTypeCode(code)) {
    last = type->c_factor == 0 ? default_c_factor : type->c_factor;
  }
  return last;
}

DetailRows::DetailRows(const NetworkModel& net)
    : own_node(RowIndex::ByNode(net.Elements, net.Values.RowCount, col::kOwnNode)),
      own_sprinkler(RowIndex::ByNode(net.Elements, net.Values.RowCount, col::kOwnNode, true)),
      element_ends(RowIndex::ByElementEnds(net.Elements, net.Values.RowCount)) {}

DetailPowers::DetailPowers() : diameter_power(kDiameterExponent), c_factor_power(kLossExponent) {}

float DetailPowers::RepeatedPower::Of(float base) {
  const uint32_t bits = std::bit_cast<uint32_t>(base);
  if (known_ && bits == base_bits_) return power_;
  // A base the power faults on is never kept, so it faults again where it comes.
  power_ = StoreReal(Power(base, exponent_));
  base_bits_ = bits;
  known_ = true;
  return power_;
}

void ElementDetailLine(const NetworkModel& net, const CalcParameters& params, ResultsState& results,
                       const DetailRows& rows, DetailPowers& powers, int row, std::string& text) {
  const ElementTable& table = net.Elements;
  const float c_factor = RowCFactor(table, row, params.DefaultCFactor, results);
  // A code that is not below the devices' (NaN included) has no pipe law.
  const PipeValues pipe = table.At(row, col::kTypeCode) < kFirstDeviceCode
                              ? PipeLaw(table, powers, row, c_factor)
                              : PipeValues{};
  const EndValues far = FarEnd(net, params, rows, row);
  const EndValues own = OwnEnd(net, rows, row);
  const float rise = StoreReal(std::fabs(static_cast<double>(far.elevation) - own.elevation));
  // The values in the order results_line::DetailValue names them (results/results_layout.h).
  ItemLine line(text);
  line.Real(table.At(row, col::kOwnNode)).Real(own.k_factor).Real(ElevationFeet(own.elevation));
  line.Real(own.flow).Real(own.pressure);
  line.Real(table.At(row, col::kElementNumber))
      .Real(pipe.diameter)
      .Real(SignAdjustedFlow(table, rows, row));
  line.Real(pipe.loss_per_foot).Real(rise);
  line.Real(table.At(row, col::kFarNode)).Real(far.k_factor).Real(ElevationFeet(far.elevation));
  line.Real(far.flow).Real(far.pressure);
  line.Real(pipe.length).Real(c_factor).Real(pipe.velocity).Real(pipe.loss);
  line.Real(pipe.velocity_head);
}

}  // namespace vork
