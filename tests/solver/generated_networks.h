// Sprinkler networks made to measure from a seed: tree systems (riser, cross main, dead-end
// branch lines), gridded systems (branch lines between two cross mains) and looped meshes, with
// a fire pump or a meter on the supply on request, plain or design-node; for the tests that
// hold two eliminations to each other and for the benchmarks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "test_network.h"

namespace vork::testing {

enum class Layout { kTree, kGrid, kLoop };

struct NetworkShape {
  Layout layout = Layout::kTree;
  int nodes = 100;  // about this many free nodes
  uint32_t seed = 1;
  bool design_node = false;  // design-node mode: the design node given, the supply's inflow solved
  bool pump = false;         // a fire pump between the supply and the riser (plain mode)
  bool meter = false;        // a meter between the supply and the riser (plain mode)
  float total_k = 60;        // the sprinklers' K-factors add up to about this, unless
  float sprinkler_k = 0;     // every sprinkler has about this K-factor,
  int sprinkler_every = 1;   // and only every so many sprinkler nodes has one
  float start_drop = 1;      // psi the start estimates stand below the supply, and more downstream
};

inline const char* LayoutName(Layout layout) {
  switch (layout) {
    case Layout::kTree:
      return "tree";
    case Layout::kGrid:
      return "grid";
    case Layout::kLoop:
      return "loop";
  }
  return "?";
}

inline TestNetwork GenerateNetwork(const NetworkShape& shape) {
  std::mt19937 random(shape.seed);
  std::uniform_real_distribution<float> jitter(0.8f, 1.25f);
  TestNetwork net;
  const float supply_head = shape.pump ? 40.0f : 100.0f;
  const float kBranchElevation = 4.33f;  // psi: sprinklers 10 ft above the supply
  // Free nodes numbered 1, 2, ... in table order; the depth below the riser sets the estimate.
  std::vector<int> depth;
  auto add_node = [&](int level, bool sprinkler) {
    const float number = static_cast<float>(net.nodes.size() + 1);
    net.nodes.push_back({number, 0, sprinkler ? kBranchElevation : 0, sprinkler ? 1.0f : 0});
    depth.push_back(level);
    return number;
  };
  auto pipe = [&](float a, float b, float diameter, float length, float code = 3) {
    net.links.push_back({a, b, LinkKind::kPipe, diameter, std::round(length * jitter(random)),
                         code});
  };
  const float riser = add_node(0, false);
  int sprinklers = 0;
  const int wanted = std::max(shape.nodes, 4);
  switch (shape.layout) {
    case Layout::kTree:
    case Layout::kGrid: {
      const bool grid = shape.layout == Layout::kGrid;
      // Lines of m sprinklers, about as many lines as a line is long, at most 24 a line; the
      // cross main grows with the number of lines.
      const int m = std::clamp(static_cast<int>(std::sqrt(double(wanted))), 2, 24);
      const int lines = std::max(1, (wanted - 1) / (m + (grid ? 2 : 1)));
      float left_before = riser, right_before = 0;
      for (int line = 0; line < lines; ++line) {
        const float left = add_node(1 + line, false);
        pipe(left_before, left, lines > 100 ? 7.981f : 4.026f, 10);
        float before = left;
        for (int s = 0; s < m; ++s) {
          const float head = add_node(2 + line + s, true);
          ++sprinklers;
          pipe(before, head, s < m / 2 ? 1.38f : 1.049f, 10, s % 3 == 0 ? 3 : 4);
          before = head;
        }
        if (grid) {
          const float right = add_node(2 + line + m, false);
          pipe(before, right, 1.38f, 10);
          if (right_before != 0) pipe(right_before, right, lines > 100 ? 4.026f : 2.067f, 10);
          right_before = right;
        }
        left_before = left;
      }
      break;
    }
    case Layout::kLoop: {
      const int columns = std::max(2, static_cast<int>(std::sqrt(double(wanted))));
      const int rows = std::max(2, wanted / columns);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
          const float number = add_node(1 + r + c, true);
          ++sprinklers;
          if (c > 0) pipe(number - 1, number, 1.38f, 10);
          if (r > 0) pipe(number - static_cast<float>(columns), number, 2.067f, 10);
        }
      }
      pipe(riser, 2, 4.026f, 10);
      break;
    }
  }
  const float k = shape.sprinkler_k != 0
                      ? shape.sprinkler_k
                      : shape.total_k / static_cast<float>(std::max(sprinklers, 1));
  int sprinkler = 0;
  for (TestNode& node : net.nodes) {
    if (node.k_factor == 0) continue;
    node.k_factor = sprinkler++ % shape.sprinkler_every == 0 ? k * jitter(random) : 0;
  }
  for (size_t i = 0; i < net.nodes.size(); ++i) {
    net.nodes[i].head = supply_head - shape.start_drop * (1 + 0.01f * static_cast<float>(depth[i]));
  }
  // The supply and the devices' nodes are numbered above every other node.
  const float first_special = net.nodes.size() < 7000 ? 8000.0f : 20000.0f;
  const float supply_node = first_special + 900;
  float feed = riser;
  if (shape.pump && !shape.design_node) {
    // A pump lifts towards its lower-numbered end.
    const float suction = first_special + 1;
    net.nodes.push_back({suction, supply_head - 1});
    net.links.push_back({feed, suction, LinkKind::kPump});
    net.links.back().line_a = 1500;
    net.links.back().line_b = -20;
    for (TestNode& node : net.nodes) {
      if (node.number != suction) node.head += 55;
    }
    feed = suction;
  }
  if (shape.meter && !shape.design_node) {
    // The meter's lower end takes the lead pipe from the network side first, then the meter;
    // its higher end follows at once in the table, so its meter row comes next.
    const float low = first_special + 3, high = first_special + 4;
    net.nodes.push_back({low, supply_head - 6});
    net.nodes.push_back({high, supply_head - 0.5f});
    pipe(feed, low, 4.026f, 10);
    net.links.push_back({low, high, LinkKind::kMeter});
    net.links.back().p0 = 5;
    net.links.back().q0 = 400;
    feed = high;
  }
  if (shape.design_node) {
    // The last sprinkler is the design node, of given head; the supply is the last free node
    // and joins through one pipe.
    TestNode& design = net.nodes.back();
    design.given_head = true;
    design.head = 7 + design.elevation;
    design.k_factor = 0;
    net.calc_mode = 1;
    net.design_node = design.number;
    net.design_pressure = 7;
    net.design_k = 5.6f;
    net.inflow_estimate = 5.6f * std::sqrt(7.0f) + shape.total_k * 5;
    net.supply = supply_node;
    net.nodes.push_back({supply_node, supply_head});
    pipe(supply_node, feed, 6.065f, 20, 2);
  } else {
    net.supply = supply_node;
    net.nodes.push_back({supply_node, supply_head, 0, 0, 0, true});
    pipe(feed, supply_node, 6.065f, 20, 2);
  }
  return net;
}

inline std::string ShapeName(const NetworkShape& shape) {
  std::string name = std::string(LayoutName(shape.layout)) + " of " + std::to_string(shape.nodes) +
                     " nodes, seed " + std::to_string(shape.seed);
  if (shape.design_node) name += ", design node";
  if (shape.pump) name += ", pump";
  if (shape.meter) name += ", meter";
  return name;
}

// The network as a project description of the stand-in menu program, which lays out the
// hand-off files for a whole run from it. Elevations go from psi of head to feet.
inline std::string ProjectDescription(const TestNetwork& net, const std::string& name,
                                      float allowable) {
  auto number = [](float value) { return std::to_string(static_cast<int>(value)); };
  auto real = [](double value) {
    std::string text = std::to_string(value);
    return text;
  };
  auto feet = [](float psi) { return std::to_string(static_cast<int>(std::lround(psi * 2.31))); };
  std::string t = "[project]\nname = \"" + name + "\"\ntitle = \"GENERATED " + name + "\"\n";
  t += "[calculation]\n";
  t += net.calc_mode == 1 ? "mode = \"design-node\"\n" : "mode = \"plain\"\n";
  t += "allowable_imbalance = " + real(allowable) + "\n";
  if (net.calc_mode == 1) {
    t += "design_node = " + number(net.design_node) + "\ndesign_pressure = " +
         real(net.design_pressure) + "\ndesign_k_factor = " + real(net.design_k) + "\n";
  }
  for (const TestNode& node : net.nodes) {
    if (node.number == net.supply) {
      const float pressure = net.calc_mode == 1 ? 0 : node.head - node.elevation;
      t += "[[supply]]\nnode = " + number(node.number) + "\nelevation = " + feet(node.elevation) +
           "\npressure = " + real(pressure) + "\n";
      continue;
    }
    t += "[[node]]\nnumber = " + number(node.number) + "\nelevation = " + feet(node.elevation) + "\n";
    const float k = node.number == net.design_node ? net.design_k : node.k_factor;
    if (k != 0) t += "k_factor = " + real(k) + "\n";
    if (node.outflow != 0) t += "outflow = " + real(node.outflow) + "\n";
  }
  for (const TestLink& link : net.links) {
    const float low = std::min(link.a, link.b), high = std::max(link.a, link.b);
    switch (link.kind) {
      case LinkKind::kPipe:
        t += "[[pipe]]\nfrom = " + number(link.a) + "\nto = " + number(link.b) +
             "\ndiameter = " + real(link.diameter) + "\nlength = " + real(link.length) +
             "\ntype = " + number(link.code) + "\n";
        break;
      case LinkKind::kPump: {
        const double churn = -link.line_a / double(link.line_b);
        t += "[[pump]]\nsuction = " + number(high) + "\ndischarge = " + number(low) +
             "\nchurn_pressure = " + real(churn) + "\nrated_flow = " + real(link.line_a / 2.0) +
             "\nrated_pressure = " + real(churn / 2) + "\n";
        break;
      }
      case LinkKind::kMeter:
        t += "[[meter]]\nfrom = " + number(low) + "\nto = " + number(high) +
             "\nloss = " + real(link.p0) + "\nflow = " + real(link.q0) + "\n";
        break;
    }
  }
  return t;
}

}  // namespace vork::testing
