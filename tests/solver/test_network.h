// Test networks described by nodes and links: laid out as element-table rows the way a network
// file delivers them, and solved independently in double precision for the same laws.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "driver/handoff_records.h"
#include "driver/run_state.h"
#include "network/load_network.h"
#include "network/type_codes.h"

namespace vork::testing {

struct TestNode {
  float number;
  float head;  // start estimate (free node) or the given head (boundary node), psi
  float elevation = 0;
  float k_factor = 0;  // sprinkler on the node's first row
  float outflow = 0;
  bool given_head = false;  // a boundary node: stands only in column 2
};

enum class LinkKind { kPipe, kPump, kMeter };

struct TestLink {
  float a, b;  // node numbers
  LinkKind kind = LinkKind::kPipe;
  float diameter = 2.067f, length = 50, code = 3;  // pipes: inch, foot, C-factor code
  float line_a = 0, line_b = 0;                    // pumps: gpm at no boost, gpm per psi
  float p0 = 0, q0 = 0;                            // meters: head loss psi, flow scale gpm
};

inline double CFactorOfCode(float code, int16_t default_c) {
  const PipeTypeCode* type = FindPipeTypeCode(code);
  if (type == nullptr) throw std::logic_error("test pipe without a C-factor");
  return type->c_factor == 0 ? default_c : type->c_factor;
}

// Hazen-Williams conductance in double: Q^1.85 / conductance = 4.52 Q^1.85 L / (C^1.85 d^4.87).
inline double Conductance(const TestLink& link, int16_t default_c) {
  return std::pow(CFactorOfCode(link.code, default_c), 1.85) / 4.52 *
         std::pow(link.diameter, 4.87) / link.length;
}

struct TestNetwork {
  std::vector<TestNode> nodes;  // free nodes in table order; boundary nodes anywhere
  std::vector<TestLink> links;
  int16_t calc_mode = 0;
  float design_node = 0, design_pressure = 0, design_k = 0, inflow_estimate = 0;
  float supply = 0;  // SupplyNode1
  int16_t default_c = 120;

  int IndexOf(float number) const {
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].number == number) return static_cast<int>(i);
    }
    throw std::logic_error("unknown test node");
  }
  const TestNode& Node(float number) const { return nodes[static_cast<size_t>(IndexOf(number))]; }

  // Rows node by node; within a node the far nodes in table order, then the boundary far
  // nodes, as the equation build expects. Meters take the type code 80 + meter index,
  // pumps 90 + pump index.
  void Load(Run& run) const {
    run.params.ElementCount = static_cast<int16_t>(links.size() + 1);
    run.params.DefaultCFactor = default_c;
    CreateElementTable(run.net, run.params.ElementCount);
    NetworkValues& v = run.net.Values;
    v.SupplyNode1 = supply;
    v.CalcMode = calc_mode;
    v.DesignNode = design_node;
    v.DesignPressure = design_pressure;
    v.DesignKFactor = design_k;
    v.InflowEstimate = inflow_estimate;
    int16_t row = 0, pumps = 0, meters = 0;
    std::vector<float> device_code(links.size(), 0);
    for (size_t l = 0; l < links.size(); ++l) {
      if (links[l].kind == LinkKind::kPump) {
        ++pumps;
        device_code[l] = 90.0f + static_cast<float>(pumps - 1);
        run.net.Pumps[static_cast<size_t>(pumps)][1] = device_code[l];
        run.net.Pumps[static_cast<size_t>(pumps)][4] = links[l].line_a;
        run.net.Pumps[static_cast<size_t>(pumps)][5] = links[l].line_b;
      } else if (links[l].kind == LinkKind::kMeter) {
        ++meters;
        device_code[l] = 80.0f + static_cast<float>(meters - 1);
        run.net.Meters[static_cast<size_t>(meters)][1] = device_code[l];
        run.net.Meters[static_cast<size_t>(meters)][2] = links[l].p0;
        run.net.Meters[static_cast<size_t>(meters)][3] = links[l].q0;
      }
    }
    v.PumpRowCount = static_cast<int16_t>(2 * pumps);
    v.MeterRowCount = static_cast<int16_t>(2 * meters);
    // Each node's links and each number's index, so that large networks load in linear time.
    std::unordered_map<float, int> index;
    for (size_t i = nodes.size(); i-- > 0;) index[nodes[i].number] = static_cast<int>(i);
    auto index_of = [&](float number) {
      const auto at = index.find(number);
      if (at == index.end()) throw std::logic_error("unknown test node");
      return at->second;
    };
    std::vector<std::vector<size_t>> links_at(nodes.size());
    for (size_t l = 0; l < links.size(); ++l) {
      links_at[static_cast<size_t>(index_of(links[l].a))].push_back(l);
      if (links[l].b != links[l].a) links_at[static_cast<size_t>(index_of(links[l].b))].push_back(l);
    }
    for (const TestNode& node : nodes) {
      if (node.given_head) continue;
      struct Far {
        size_t link;
        float far;
        int key;
      };
      std::vector<Far> fars;
      for (const size_t l : links_at[static_cast<size_t>(index_of(node.number))]) {
        const TestLink& link = links[l];
        const float far = link.a == node.number ? link.b : link.a;
        const TestNode& f = nodes[static_cast<size_t>(index_of(far))];
        fars.push_back({l, far, f.given_head ? 1 << 30 : index_of(far)});
      }
      std::stable_sort(fars.begin(), fars.end(),
                       [](const Far& x, const Far& y) { return x.key < y.key; });
      bool first = true;
      for (const Far& f : fars) {
        const TestLink& link = links[f.link];
        ++row;
        ElementTable& t = run.net.Elements;
        t.At(row, 1) = node.number;
        t.At(row, 2) = f.far;
        t.At(row, 6) = node.head;
        t.At(row, 7) = node.elevation;
        t.At(row, 9) = nodes[static_cast<size_t>(index_of(f.far))].head;
        t.At(row, 4) = link.diameter;
        t.At(row, 5) = link.length;
        t.At(row, 14) = link.kind == LinkKind::kPipe ? link.code : device_code[f.link];
        if (first) {
          t.At(row, 3) = node.k_factor;
          t.At(row, 8) = node.outflow;
          first = false;
        }
      }
    }
    v.RowCount = row;
  }

  // Head of each node as the solved table holds it (column 6 of the node's first row).
  static float SolvedHead(const Run& run, float number) {
    for (int e = 1; e <= run.net.Values.RowCount; ++e) {
      if (run.net.Elements.At(e, 1) == number) return run.net.Elements.At(e, 6);
    }
    throw std::logic_error("node without rows");
  }

  // Flow leaving node `from` through link l, for the heads h (by node index), in double.
  double LinkFlow(size_t l, float from, const std::vector<double>& h) const {
    const TestLink& link = links[l];
    const float to = link.a == from ? link.b : link.a;
    const double hf = h[static_cast<size_t>(IndexOf(from))];
    const double ht = h[static_cast<size_t>(IndexOf(to))];
    switch (link.kind) {
      case LinkKind::kPipe: {
        const double drop = hf - ht;
        const double q = std::pow(std::fabs(drop) * Conductance(link, default_c), 0.5405);
        return drop < 0 ? -q : q;
      }
      case LinkKind::kPump: {
        // Lifts from the higher-numbered node to the lower-numbered one while it can.
        const float low = std::min(link.a, link.b);
        const double h_low = h[static_cast<size_t>(IndexOf(low))];
        const double h_high = h[static_cast<size_t>(IndexOf(std::max(link.a, link.b)))];
        if (!(h_low > h_high)) return 0;
        const double q = link.line_a + link.line_b * (h_low - h_high);
        return from == low ? -q : q;
      }
      case LinkKind::kMeter: {
        // Hands on the flow arriving at its lower end through the lead pipe, less
        // (drop - P0) x Q0 / sqrt(P0).
        const float low = std::min(link.a, link.b);
        const double drop = std::fabs(h[static_cast<size_t>(IndexOf(link.a))] -
                                      h[static_cast<size_t>(IndexOf(link.b))]);
        double arriving = 0;
        for (size_t m = 0; m < links.size(); ++m) {
          if (m != l && (links[m].a == low || links[m].b == low)) arriving -= LinkFlow(m, low, h);
        }
        const double q = arriving - (drop - link.p0) * link.q0 / std::sqrt(link.p0);
        return from == low ? q : -q;
      }
    }
    return 0;
  }

  // Balances of the free nodes (and in design-node mode the design-flow equation), with x the
  // free heads followed, in design-node mode, by the supply's inflow.
  std::vector<double> Residual(const std::vector<double>& x) const {
    std::vector<double> h(nodes.size());
    size_t u = 0;
    for (size_t i = 0; i < nodes.size(); ++i) h[i] = nodes[i].given_head ? nodes[i].head : x[u++];
    std::vector<double> r;
    for (const TestNode& node : nodes) {
      if (node.given_head) continue;
      double balance = node.outflow;
      const double pressure = h[static_cast<size_t>(IndexOf(node.number))] - node.elevation;
      if (node.k_factor != 0 && pressure > 0) balance += node.k_factor * std::sqrt(pressure);
      for (size_t l = 0; l < links.size(); ++l) {
        if (links[l].a == node.number || links[l].b == node.number) {
          balance += LinkFlow(l, node.number, h);
        }
      }
      if (calc_mode == 1 && node.number == supply) balance -= x.back();
      r.push_back(balance);
    }
    if (calc_mode == 1) {
      double into_design = 0;
      for (size_t l = 0; l < links.size(); ++l) {
        if (links[l].a == design_node || links[l].b == design_node) {
          into_design -= LinkFlow(l, design_node, h);
        }
      }
      r.push_back(into_design - design_k * std::sqrt(double(design_pressure)));
    }
    return r;
  }

  // Newton with a difference Jacobian and halving line search, from the start estimates.
  [[gnu::noinline]] std::vector<double> Reference() const {
    std::vector<double> x;
    for (const TestNode& node : nodes) {
      if (!node.given_head) x.push_back(node.head);
    }
    if (calc_mode == 1) x.push_back(inflow_estimate);
    const size_t n = x.size();
    if (n == 0 || n > 4096) throw std::logic_error("reference network of unexpected size");
    auto norm = [](const std::vector<double>& v) {
      double s = 0;
      for (double e : v) s += e * e;
      return std::sqrt(s);
    };
    for (int step = 0; step < 200; ++step) {
      const std::vector<double> r = Residual(x);
      if (norm(r) < 1e-10) break;
      std::vector<std::vector<double>> jac(n, std::vector<double>(n + 1));
      for (size_t j = 0; j < n; ++j) {
        std::vector<double> up = x, down = x;
        const double dx = 1e-6 * std::max(1.0, std::fabs(x[j]));
        up[j] += dx;
        down[j] -= dx;
        const std::vector<double> ru = Residual(up), rd = Residual(down);
        for (size_t i = 0; i < n; ++i) jac[i][j] = (ru[i] - rd[i]) / (2 * dx);
      }
      for (size_t i = 0; i < n; ++i) jac[i][n] = r[i];
      for (size_t k = 0; k < n; ++k) {  // partial pivoting
        size_t p = k;
        for (size_t i = k + 1; i < n; ++i) {
          if (std::fabs(jac[i][k]) > std::fabs(jac[p][k])) p = i;
        }
        std::swap(jac[k], jac[p]);
        for (size_t i = k + 1; i < n; ++i) {
          const double f = jac[i][k] / jac[k][k];
          for (size_t j = k; j <= n; ++j) jac[i][j] -= f * jac[k][j];
        }
      }
      std::vector<double> dx(n);
      for (size_t i = n; i-- > 0;) {
        double t = jac[i][n];
        for (size_t j = i + 1; j < n; ++j) t -= jac[i][j] * dx[j];
        dx[i] = t / jac[i][i];
      }
      double lambda = 1;
      const double before = norm(r);
      std::vector<double> trial(n);
      for (int halving = 0; halving < 40; ++halving, lambda /= 2) {
        for (size_t i = 0; i < n; ++i) trial[i] = x[i] - lambda * dx[i];
        if (norm(Residual(trial)) < before) break;
      }
      x = trial;
    }
    if (norm(Residual(x)) > 1e-6) throw std::runtime_error("reference did not converge");
    return x;
  }
};

inline TestNetwork DesignNodeNetwork(bool flat_start) {
  // Design node 1 (boundary, 7 psi at 10 ft up) fed from 2 and 3; the supply 4 is last and
  // joins through one pipe. The supply's inflow is solved for.
  TestNetwork net;
  net.calc_mode = 1;
  net.design_node = 1;
  net.design_pressure = 7;
  net.design_k = 5.6f;
  net.inflow_estimate = 60;
  net.supply = 4;
  const float base = 7 + 4.33f;
  const auto start = [&](float fall) { return flat_start ? base : base + fall; };
  net.nodes = {
      {2, start(3), 4.33f, 5.6f}, {3, start(6), 2}, {4, start(12)}, {1, base, 4.33f, 0, 0, true}};
  net.links = {{2, 1, LinkKind::kPipe, 1.049f, 12, 3},
               {2, 3, LinkKind::kPipe, 1.38f, 40, 3},
               {3, 4, LinkKind::kPipe, 2.067f, 100, 3}};
  return net;
}

// A rows x columns grid of sprinklered nodes 1, 2, ... fed at node 1 from supply node 9000.
// Start heads fall off with the distance from the supply, or are all the supply's head.
inline TestNetwork GridNetwork(int rows, int columns, bool flat_start, float k_factor = 5.6f) {
  TestNetwork net;
  const float supply_head = 80;
  net.supply = 9000;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const float number = static_cast<float>(r * columns + c + 1);
      const float head = flat_start ? supply_head : supply_head - 2.0f - 1.0f * (r + c);
      net.nodes.push_back({number, head, 0, k_factor});
      if (c + 1 < columns) net.links.push_back({number, number + 1});
      if (r + 1 < rows) net.links.push_back({number, number + static_cast<float>(columns)});
    }
  }
  net.nodes.push_back({9000, supply_head, 0, 0, 0, true});
  net.links.push_back({1, 9000, LinkKind::kPipe, 4.026f, 100, 3});
  return net;
}

}  // namespace vork::testing
