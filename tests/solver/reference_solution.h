// An independent solution of a loaded network in double precision, for comparing what the
// calculation finds: the same laws (the Hazen-Williams conductance of each row's type code,
// diameter and length with the flow exponent the calculation iterates; sprinklers K p^0.5;
// straight pump lines; the one-way rule at supplies; the design flow into the design node in
// a design-node calculation), solved by a Newton iteration with an analytic Jacobian, a line
// search and a sparse LU factorisation (Eigen). Below a head difference of 1E-09 psi the pipe
// law is taken as a straight line, so that still water has a slope and stands level. Meters
// are not handled.
#pragma once

#include <Eigen/SparseLU>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "driver/run_state.h"

namespace vork::testing {

struct ReferenceSolution {
  std::unordered_map<float, double> head;  // total head of every node, free or given, psi
  double inflow = 0;                       // the supply's inflow of a design-node calculation
  int newton_steps = 0;
};

class ReferenceNetwork {
 public:
  // Reads the rows as loaded, before the calculation has changed any of them.
  ReferenceNetwork(const ElementTable& table, const NetworkValues& values, int16_t default_c,
                   const PumpTable& pumps)
      : values_(values) {
    const int16_t rows = values.RowCount;
    for (int16_t e = 1; e <= rows; ++e) {
      const float own = table.At(e, 1);
      if (!free_index_.count(own)) {
        free_index_[own] = static_cast<int>(free_.size());
        free_.push_back({own, table.At(e, 6), table.At(e, 7)});
      }
    }
    double factor = 0;  // a type code outside the table keeps the most recent row's factor
    for (int16_t e = 1; e <= rows; ++e) {
      Row row;
      row.own = free_index_.at(table.At(e, 1));
      const float far = table.At(e, 2);
      const auto at = free_index_.find(far);
      if (at != free_index_.end()) {
        row.far = at->second;
      } else {
        row.far = -1;
        given_head_.emplace(far, table.At(e, 9));
        row.given = table.At(e, 9);
      }
      row.far_number = far;
      row.far_is_supply =
          far == values.SupplyNode1 || far == values.SupplyNode2 || far == values.SupplyNode3;
      const float code = table.At(e, 14);
      const double type = std::floor(code);
      if (type >= 80 && type <= 84) throw std::logic_error("the reference has no meters");
      if (type >= 90 && type <= 94) {
        row.kind = Kind::kPump;
        const int16_t count = static_cast<int16_t>(std::nearbyint(values.PumpRowCount / 2.0));
        bool found = false;
        for (int p = 1; p <= count && !found; ++p) {
          if (pumps[static_cast<size_t>(p)][1] == code) {
            row.line_a = pumps[static_cast<size_t>(p)][4];
            row.line_b = pumps[static_cast<size_t>(p)][5];
            found = true;
          }
        }
        if (!found) throw std::logic_error("pump row without pump data");
        row.lower_end = table.At(e, 1) < far;
      } else if (code >= 80) {
        row.kind = Kind::kNone;
      } else {
        if (code == 1) factor = std::pow(double(default_c), 1.85) / 4.52;
        if (code == 2 || code == 7 || code == 10) factor = std::pow(150.0, 1.85) / 4.52;
        if (code == 3 || code == 4 || code == 9) factor = std::pow(120.0, 1.85) / 4.52;
        if (code == 5 || code == 8 || code == 11) factor = std::pow(100.0, 1.85) / 4.52;
        if (code == 6) factor = std::pow(140.0, 1.85) / 4.52;
        row.kind = Kind::kPipe;
        row.conductance = factor * std::pow(double(table.At(e, 4)), 4.87) / table.At(e, 5);
      }
      const float k = table.At(e, 3);
      row.k_factor = k == 0 ? 0 : k == 1 ? values.DefaultKFactor : k;
      row.fixed_discharge = k == 0 ? table.At(e, 10) : 0;
      row.outflow = table.At(e, 8);
      rows_.push_back(row);
    }
    if (values.CalcMode == 1) {
      design_flow_ =
          static_cast<float>(values.DesignKFactor * std::sqrt(double(values.DesignPressure)));
    }
  }

  ReferenceSolution Solve() const {
    const bool design = values_.CalcMode == 1;
    const size_t n = free_.size() + (design ? 1 : 0);
    std::vector<double> x(n);
    for (size_t i = 0; i < free_.size(); ++i) x[i] = free_[i].start_head;
    if (design) x.back() = values_.InflowEstimate;
    std::vector<double> r = Residual(x, nullptr);
    ReferenceSolution s;
    for (; s.newton_steps < 200 && Norm(r) > 1e-10; ++s.newton_steps) {
      std::vector<Eigen::Triplet<double>> jacobian;
      Residual(x, &jacobian);
      Eigen::SparseMatrix<double> a(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(n));
      a.setFromTriplets(jacobian.begin(), jacobian.end());
      Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
      lu.compute(a);
      if (lu.info() != Eigen::Success) throw std::runtime_error("reference: singular Jacobian");
      Eigen::VectorXd b(static_cast<Eigen::Index>(n));
      for (size_t i = 0; i < n; ++i) b[static_cast<Eigen::Index>(i)] = r[i];
      const Eigen::VectorXd dx = lu.solve(b);
      const double before = Norm(r);
      std::vector<double> trial(n);
      double lambda = 1;
      for (int halving = 0; halving < 50; ++halving, lambda /= 2) {
        for (size_t i = 0; i < n; ++i) trial[i] = x[i] - lambda * dx[static_cast<Eigen::Index>(i)];
        if (Norm(Residual(trial, nullptr)) < before) break;
      }
      x = trial;
      r = Residual(x, nullptr);
    }
    if (Norm(r) > 1e-7) throw std::runtime_error("reference did not converge");
    for (size_t i = 0; i < free_.size(); ++i) s.head[free_[i].number] = x[i];
    for (const auto& [number, head] : given_head_) s.head[number] = head;
    if (design) s.inflow = x.back();
    return s;
  }

 private:
  enum class Kind { kPipe, kPump, kNone };
  struct FreeNode {
    float number;
    double start_head, elevation_head;
  };
  struct Row {
    int own = 0, far = -1;  // free-node indices; far -1 for a node of given head
    float far_number = 0;
    double given = 0;
    bool far_is_supply = false;
    Kind kind = Kind::kPipe;
    double conductance = 0;
    double line_a = 0, line_b = 0;
    bool lower_end = false;
    double k_factor = 0, fixed_discharge = 0, outflow = 0;
  };
  static constexpr double kStraightBelow = 1e-9;  // psi
  static constexpr double kFlowExponent = 0.5405;

  static double Norm(const std::vector<double>& v) {
    double s = 0;
    for (double e : v) s += e * e;
    return std::sqrt(s);
  }

  // Flow leaving the row's own node and its derivative by the own head (the far head's is its
  // negative).
  static void RowFlow(const Row& row, double h_own, double h_far, double& flow, double& slope) {
    flow = slope = 0;
    const double drop = h_own - h_far;
    switch (row.kind) {
      case Kind::kNone:
        return;
      case Kind::kPump: {
        const double q = row.line_a + row.line_b * std::fabs(drop);
        if (row.lower_end && drop > 0) {
          flow = -q;
          slope = -row.line_b;
        } else if (!row.lower_end && drop < 0) {
          flow = q;
          slope = -row.line_b;
        }
        return;
      }
      case Kind::kPipe: {
        const double g = row.conductance;
        const double a = std::fabs(drop);
        if (a < kStraightBelow) {
          slope = std::pow(kStraightBelow * g, kFlowExponent) / kStraightBelow;
          flow = slope * drop;
        } else {
          flow = std::copysign(std::pow(a * g, kFlowExponent), drop);
          slope = kFlowExponent * std::pow(g, kFlowExponent) * std::pow(a, kFlowExponent - 1);
        }
        // A supply takes no water back. The slope stays: a step taken where the rule cuts the
        // pipe must still see the supply joined to the network, or a supply with an unknown
        // inflow would stand without an equation.
        if (row.far_is_supply && drop > 0) flow = 0;
        return;
      }
    }
  }

  std::vector<double> Residual(const std::vector<double>& x,
                               std::vector<Eigen::Triplet<double>>* jacobian) const {
    const bool design = values_.CalcMode == 1;
    const size_t count = free_.size();
    std::vector<double> r(count + (design ? 1 : 0), 0.0);
    auto add = [&](size_t i, size_t j, double v) {
      if (jacobian) jacobian->emplace_back(static_cast<int>(i), static_cast<int>(j), v);
    };
    for (size_t e = 0; e < rows_.size(); ++e) {
      const Row& row = rows_[e];
      const size_t own = static_cast<size_t>(row.own);
      const double h_own = x[own];
      const double h_far = row.far >= 0 ? x[static_cast<size_t>(row.far)] : row.given;
      double flow, slope;
      RowFlow(row, h_own, h_far, flow, slope);
      r[own] += flow + row.fixed_discharge;
      add(own, own, slope);
      if (row.far >= 0) add(own, static_cast<size_t>(row.far), -slope);
      if (design && e + 1 == rows_.size()) {
        r[own] -= x.back();  // the supply's inflow, the extra unknown
        add(own, count, -1);
      } else {
        r[own] += row.outflow;
      }
      if (row.k_factor != 0) {
        const double p = h_own - free_[own].elevation_head;
        if (p > 0) {
          r[own] += row.k_factor * std::sqrt(p);
          add(own, own, 0.5 * row.k_factor / std::sqrt(std::max(p, 1e-12)));
        }
      }
      // What reaches the design node, the one node of given head in a design-node calculation.
      if (design && row.far < 0 && row.far_number == values_.DesignNode) {
        r[count] += flow;
        add(count, own, slope);
      }
    }
    if (design) r[count] -= design_flow_;
    return r;
  }

  NetworkValues values_;
  std::vector<FreeNode> free_;
  std::unordered_map<float, int> free_index_;
  std::unordered_map<float, double> given_head_;
  std::vector<Row> rows_;
  double design_flow_ = 0;
};

inline ReferenceSolution SolveReference(const Run& loaded) {
  return ReferenceNetwork(loaded.net.Elements, loaded.net.Values, loaded.params.DefaultCFactor,
                          loaded.net.Pumps)
      .Solve();
}

}  // namespace vork::testing
