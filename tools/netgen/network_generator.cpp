// Building generated networks: the systems are laid out on internal node ids, numbered from the

// supply outwards (breadth first, so a meter's ends follow its lead pipe), then written as TOML.
#include "network_generator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <stdexcept>

namespace vork::netgen {
namespace {

constexpr int kMaxElements = 16382;  // 2 x (elements + 1) rows fit 16-bit row numbers
constexpr int kMaxNodeNumber = 32767;
constexpr int kReservedNode = 10000;
constexpr int kMaxDevices = 5;
// A larger network is several systems on one supply main, each of at most about 400 heads
// (52,000 square feet at 130 square feet a head).
constexpr int kNodesPerSystem = 400;

// Inside diameters of schedule 40 steel pipe, in.
constexpr float k1in = 1.049f, k1_25in = 1.380f, k1_5in = 1.610f, k2in = 2.067f,
                k2_5in = 2.469f, k3in = 3.068f, k4in = 4.026f, k6in = 6.065f, k8in = 7.981f;
// C-factor types: 1 the project's default (120), 4 black steel, 5 ductile iron, 7 CPVC.
constexpr int kDefaultType = 1, kSteel = 4, kDuctile = 5, kCpvc = 7;

class Builder {
 public:
  explicit Builder(const Options& o) : options_(o), rng_(o.seed) {}

  Network Build() {
    Check();
    Network net;
    net.options = options_;
    const int supply = Add(-4.0f);
    const int underground = Add(-4.0f);
    Pipe(supply, underground, k8in, Between(100, 250), kDuctile);
    if (Chance(0.5)) outflows_.push_back({underground, Chance(0.5) ? 250.0f : 100.0f});

    int feed = SupplyDevices(underground);
    int remaining = options_.nodes - static_cast<int>(elevations_.size());
    const int systems = std::max(1, (remaining + kNodesPerSystem - 1) / kNodesPerSystem);
    for (int s = 0; s < systems; ++s) {
      const int budget = remaining / (systems - s);
      remaining -= budget;
      const int base = Add(0.0f);
      Pipe(feed, base, k8in, Between(40, 80), kDuctile);
      feed = base;
      System(s, base, budget - 1);
    }
    OpenDesignArea(net, supply);
    Number(net, supply);
    return net;
  }

 private:
  struct Outflow {
    int id;
    float gpm;
  };

  void Check() const {
    if (options_.nodes < 10 || options_.nodes > 16000)
      throw std::invalid_argument("NODES MUST LIE FROM 10 TO 16000");
    if (2 * (options_.pumps + options_.meters) + (options_.meters > 0 ? 1 : 0) + 10 > options_.nodes)
      throw std::invalid_argument("TOO FEW NODES FOR THE PUMPS AND METERS");
    if (options_.pumps < 0 || options_.pumps > kMaxDevices || options_.meters < 0 ||
        options_.meters > kMaxDevices)
      throw std::invalid_argument("PUMPS AND METERS: 0 TO 5 EACH");
  }

  float Between(float low, float high) {
    return std::round(std::uniform_real_distribution<float>(low, high)(rng_));
  }
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  int Add(float elevation) {
    elevations_.push_back(elevation);
    return static_cast<int>(elevations_.size()) - 1;
  }
  void Pipe(int a, int b, float diameter, float length, int type) {
    elements_.push_back({Link::kPipe, a, b, diameter, length, type});
  }

  // Where all the water passes, at the supply: the meters one after another on the main, then
  // the fire pumps side by side between two manifolds. Gives the node the systems hang on.
  int SupplyDevices(int from) {
    int main = from;
    for (int m = 0; m < options_.meters; ++m) {
      const int low = Add(-4.0f), high = Add(-4.0f);
      Pipe(main, low, k8in, 10, kDuctile);
      elements_.push_back({Link::kMeter, low, high, 0, 0, 0});
      main = high;
    }
    if (options_.meters > 0) {
      // The last meter's far end joins one pipe only, whichever end is numbered lower.
      const int header = Add(-4.0f);
      Pipe(main, header, k8in, 10, kDuctile);
      main = header;
    }
    if (options_.pumps == 0) return main;
    const int manifold = Add(0.0f);
    for (int p = 0; p < options_.pumps; ++p) {
      const int suction = Add(0.0f), discharge = Add(0.0f);
      Pipe(main, suction, k6in, 5, kSteel);
      elements_.push_back({Link::kPump, suction, discharge, 0, 0, 0});
      Pipe(discharge, manifold, k6in, 5, kSteel);
    }
    return manifold;
  }

  // One system: a riser from its foot on the supply main and the piping of one floor with
  // `body` nodes, the riser top included.
  void System(int s, int base, int body) {
    const float ceiling = static_cast<float>(s % 3) * 12.0f + 10.0f;
    const int foot = base;
    last_system_ = static_cast<int>(elevations_.size());
    system_starts_.push_back(last_system_);
    const int top = Add(ceiling);
    Pipe(foot, top, body > 200 ? k6in : k4in, ceiling + 2.0f, kSteel);
    const int branch_type = Chance(0.3) ? kCpvc : kDefaultType;
    const int floor_nodes = body - 1;  // besides the riser top
    int stub_from = top;
    int used = 0;
    switch (options_.layout) {
      case Layout::kTree: used = TreeFloor(top, floor_nodes, ceiling, branch_type, stub_from); break;
      case Layout::kGrid: used = GridFloor(top, floor_nodes, ceiling, branch_type, stub_from); break;
      case Layout::kLoop: used = LoopFloor(top, floor_nodes, ceiling, branch_type, stub_from); break;
    }
    BranchLine(stub_from, floor_nodes - used, ceiling, branch_type, nullptr);
  }

  // Cross mains sized for the design area's flow at their far end.
  static float MainDiameter(int tee, int tees) {
    if (tees > 16) return k6in;
    if (tees > 8) return k4in;
    return 2 * tee < tees ? k4in : k3in;
  }
  static float BranchDiameter(int j, int length) {
    const int from_end = length - j;
    return from_end > 5 ? k1_5in : from_end > 2 ? k1_25in : k1in;
  }

  // `count` sprinklers in a line from `from`, 12 ft apart after a 6 ft arm; the line's last
  // node joins `to` when given (a gridded line).
  void BranchLine(int from, int count, float elevation, int type, const int* to) {
    int previous = from;
    for (int j = 0; j < count; ++j) {
      const int head = Add(elevation);
      sprinklers_.push_back(head);
      Pipe(previous, head, BranchDiameter(j, count), j == 0 ? 6.0f : 12.0f, type);
      previous = head;
    }
    if (to != nullptr) Pipe(previous, *to, k1_25in, 6.0f, type);
  }

  // A cross main of tees 10 ft apart with a branch line either side of each tee.
  int TreeFloor(int top, int nodes, float elevation, int type, int& last_tee) {
    last_tee = top;
    if (nodes < 1) return 0;
    int line = std::min(Pick(3, 8), std::max(0, (nodes - 1) / 2));
    const int tees = std::max(1, nodes / (1 + 2 * line));
    int previous = top, used = 0;
    for (int i = 0; i < tees; ++i) {
      const int tee = Add(elevation);
      Pipe(previous, tee, MainDiameter(i, tees), 10, kSteel);
      BranchLine(tee, line, elevation, type, nullptr);
      BranchLine(tee, line, elevation, type, nullptr);
      used += 1 + 2 * line;
      previous = tee;
    }
    last_tee = previous;
    return used;
  }

  // Branch lines between a feed main and a second cross main, tee to tee.
  int GridFloor(int top, int nodes, float elevation, int type, int& last_tee) {
    const int line = std::min(Pick(4, 12), std::max(1, nodes / 2 - 2));
    const int lines = nodes / (2 + line);
    if (lines < 2) return TreeFloor(top, nodes, elevation, type, last_tee);
    int previous_a = top, previous_b = -1;
    for (int i = 0; i < lines; ++i) {
      const int a = Add(elevation), b = Add(elevation);
      Pipe(previous_a, a, MainDiameter(i, lines), 10, kSteel);
      if (previous_b >= 0) Pipe(previous_b, b, lines > 8 ? k4in : k2_5in, 10, kSteel);
      BranchLine(a, line, elevation, type, &b);
      previous_a = a;
      previous_b = b;
    }
    last_tee = previous_a;
    return lines * (2 + line);
  }

  // A ring main of tees with a branch line from each.
  int LoopFloor(int top, int nodes, float elevation, int type, int& last_tee) {
    const int line = std::min(Pick(3, 8), std::max(0, nodes / 3 - 1));
    const int tees = nodes / (1 + line);
    if (tees < 3) return TreeFloor(top, nodes, elevation, type, last_tee);
    int previous = top, first = -1;
    for (int i = 0; i < tees; ++i) {
      const int tee = Add(elevation);
      if (first < 0) first = tee;
      Pipe(previous, tee, tees > 16 ? k6in : k4in, i == 0 ? 10.0f : 15.0f, kSteel);
      BranchLine(tee, line, elevation, type, nullptr);
      previous = tee;
    }
    Pipe(previous, top, tees > 16 ? k6in : k4in, 15, kSteel);  // closes the ring at the riser
    last_tee = tees > 1 ? previous : top;
    return tees * (1 + line);
  }

  // Pipe-path distances (ft) from node `from`.
  std::vector<float> Distances(int from) const {
    std::vector<std::vector<std::pair<int, float>>> next(elevations_.size());
    for (const Element& e : elements_) {
      const float length = e.kind == Link::kPipe ? e.length : 1.0f;
      next[static_cast<size_t>(e.from)].push_back({e.to, length});
      next[static_cast<size_t>(e.to)].push_back({e.from, length});
    }
    std::vector<float> distance(elevations_.size(), std::numeric_limits<float>::infinity());
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    distance[static_cast<size_t>(from)] = 0;
    queue.push({0.0f, from});
    while (!queue.empty()) {
      const auto [d, id] = queue.top();
      queue.pop();
      if (d > distance[static_cast<size_t>(id)]) continue;
      for (const auto& [n, length] : next[static_cast<size_t>(id)]) {
        if (d + length < distance[static_cast<size_t>(n)]) {
          distance[static_cast<size_t>(n)] = d + length;
          queue.push({d + length, n});
        }
      }
    }
    return distance;
  }

  // The design area: the sprinklers of the last system furthest along the pipes from the
  // supply open, about 1,500 square feet of them; in a design-node calculation the furthest
  // is the design node.
  void OpenDesignArea(Network& net, int supply) {
    const float k_factor = Chance(0.7) ? 5.6f : 8.0f;
    const size_t wanted = static_cast<size_t>(Pick(12, 25));
    const std::vector<float> distance = Distances(supply);
    std::vector<int> remote;
    for (int id : sprinklers_) {
      if (id >= last_system_) remote.push_back(id);
    }
    std::stable_sort(remote.begin(), remote.end(), [&](int a, int b) {
      return distance[static_cast<size_t>(a)] > distance[static_cast<size_t>(b)];
    });
    if (remote.size() > wanted) remote.resize(wanted);
    k_factors_.assign(elevations_.size(), 0.0f);
    for (int id : remote) k_factors_[static_cast<size_t>(id)] = k_factor;
    // Every other system flows its most remote sprinkler, so that its mains and the loops of a
    // gridded or looped floor carry water.
    for (size_t s = 0; s + 1 < system_starts_.size(); ++s) {
      int furthest = -1;
      for (int id : sprinklers_) {
        if (id < system_starts_[s] || id >= system_starts_[s + 1]) continue;
        if (furthest < 0 || distance[static_cast<size_t>(id)] > distance[static_cast<size_t>(furthest)]) {
          furthest = id;
        }
      }
      if (furthest >= 0) k_factors_[static_cast<size_t>(furthest)] = k_factor;
    }
    design_id_ = remote.empty() ? -1 : remote.front();
    net.design_pressure = Between(7, 15);
    const float highest = 34.0f;
    net.supply_pressure = Between(70, 100) + std::round(highest / 2.31f);
    net.supply_elevation = -4.0f;
  }

  // Numbers from the supply outwards, breadth first, skipping the reserved number; a pump's
  // discharge end takes the lower number of its two ends.
  void Number(Network& net, int supply) {
    const size_t count = elevations_.size();
    std::vector<std::vector<int>> next(count);
    for (const Element& e : elements_) {
      next[static_cast<size_t>(e.from)].push_back(e.to);
      next[static_cast<size_t>(e.to)].push_back(e.from);
    }
    // Breadth first from the supply; numbered in that order, or in the reverse order from the
    // far ends, as a hand calculation counts from the most remote sprinkler.
    std::vector<int> order{supply};
    std::vector<bool> seen(count, false);
    seen[static_cast<size_t>(supply)] = true;
    for (size_t i = 0; i < order.size(); ++i) {
      for (int n : next[static_cast<size_t>(order[i])]) {
        if (seen[static_cast<size_t>(n)]) continue;
        seen[static_cast<size_t>(n)] = true;
        order.push_back(n);
      }
    }
    if (!options_.number_from_supply) std::reverse(order.begin(), order.end());
    if (options_.number_at_random) {
      // A generator of its own, so that the network itself is the one of the other numberings.
      std::mt19937 shuffle(options_.seed);
      for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[shuffle() % i]);
    }
    std::vector<int> number(count, 0);
    int last = 0;
    for (int id : order) {
      if (++last == kReservedNode) ++last;
      number[static_cast<size_t>(id)] = last;
    }
    if (last > kMaxNodeNumber) throw std::invalid_argument("TOO MANY NODES FOR THE NODE NUMBERS");
    if (options_.number_at_random) {
      // At random too, a meter's end towards the supply takes the lower of its two numbers: the
      // calculation takes a meter's flow from the pipe into its lower-numbered end.
      for (const Element& e : elements_) {
        if (e.kind != Link::kMeter) continue;
        int& upstream = number[static_cast<size_t>(e.from)];
        int& downstream = number[static_cast<size_t>(e.to)];
        if (upstream > downstream) std::swap(upstream, downstream);
      }
    }
    for (const Element& e : elements_) {
      if (e.kind != Link::kPump) continue;
      int& suction = number[static_cast<size_t>(e.from)];
      int& discharge = number[static_cast<size_t>(e.to)];
      if (discharge > suction) std::swap(discharge, suction);
    }
    if (elements_.size() > static_cast<size_t>(kMaxElements)) {
      throw std::invalid_argument("MORE THAN 16382 ELEMENTS: FEWER NODES FOR THIS LAYOUT");
    }
    // A meter runs from its lower-numbered end, which takes no water of its own.
    meter_inlet_.assign(count, false);
    for (Element& e : elements_) {
      if (e.kind != Link::kMeter) continue;
      if (number[static_cast<size_t>(e.from)] > number[static_cast<size_t>(e.to)]) {
        std::swap(e.from, e.to);
      }
      meter_inlet_[static_cast<size_t>(e.from)] = true;
    }
    for (size_t id = 0; id < count; ++id) {
      net.nodes.push_back({number[id], elevations_[id], k_factors_[id], 0.0f});
    }
    if (!options_.still_branches) {
      // Closed sprinklers and fittings draw a trickle, together about 300 gpm, so that no pipe
      // stands still.
      const float trickle = std::max(0.001f, std::round(300000.0f / static_cast<float>(count)) / 1000.0f);
      for (size_t id = 0; id < count; ++id) {
        if (static_cast<int>(id) != supply && static_cast<int>(id) != design_id_ &&
            k_factors_[id] == 0 && !meter_inlet_[id]) {
          net.nodes[id].outflow = trickle;
        }
      }
    }
    for (const Outflow& o : outflows_) net.nodes[static_cast<size_t>(o.id)].outflow = o.gpm;
    for (Element e : elements_) {
      e.from = number[static_cast<size_t>(e.from)];
      e.to = number[static_cast<size_t>(e.to)];
      net.elements.push_back(e);
    }
    net.supply = number[static_cast<size_t>(supply)];
    if (options_.design_node_mode && design_id_ >= 0) {
      net.design_node = number[static_cast<size_t>(design_id_)];
    }
  }

  Options options_;
  std::mt19937 rng_;
  std::vector<float> elevations_;
  std::vector<float> k_factors_;
  std::vector<Element> elements_;
  std::vector<int> sprinklers_;
  std::vector<bool> meter_inlet_;
  std::vector<Outflow> outflows_;
  int design_id_ = -1;
  int last_system_ = 0;  // the first node id of the last system
  std::vector<int> system_starts_;
};

std::string Real(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
  return text;
}

const char* LayoutName(Layout layout) {
  return layout == Layout::kTree ? "TREE" : layout == Layout::kGrid ? "GRIDDED" : "LOOPED";
}

}  // namespace

Network Generate(const Options& options) {
  Network net = Builder(options).Build();
  net.title = std::string("GENERATED ") + LayoutName(options.layout) + " SYSTEM, " +
              std::to_string(options.nodes) + " NODES, SEED " + std::to_string(options.seed);
  return net;
}

std::string ProjectName(const Options& options) {
  std::string name = options.name;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string ProjectDescription(const Network& net) {
  const Options& o = net.options;
  std::string t;
  t += "# " + net.title + "\n";
  t += "# Generated: layout " + std::string(LayoutName(o.layout)) + ", " +
       std::to_string(o.pumps) + " pumps, " + std::to_string(o.meters) + " meters.\n\n";
  t += "[project]\nname = \"" + ProjectName(o) + "\"\ntitle = \"" + net.title + "\"\n\n";
  t += "[calculation]\n";
  if (o.design_node_mode) {
    t += "mode = \"design-node\"\ndesign_node = " + std::to_string(net.design_node) +
         "\ndesign_pressure = " + Real(net.design_pressure) + "\n";
  } else {
    t += "mode = \"plain\"\n";
  }
  t += "default_c_factor = 120\nallowable_imbalance = " + Real(o.allowable_imbalance) + "\n\n";
  t += "[[supply]]\nnode = " + std::to_string(net.supply) + "\nelevation = " +
       Real(net.supply_elevation) + "\npressure = " + Real(net.supply_pressure) + "\n";
  for (const Node& n : net.nodes) {
    if (n.number == net.supply) continue;
    t += "\n[[node]]\nnumber = " + std::to_string(n.number) + "\nelevation = " + Real(n.elevation) +
         "\n";
    if (n.k_factor != 0) t += "k_factor = " + Real(n.k_factor) + "\n";
    if (n.outflow != 0) t += "outflow = " + Real(n.outflow) + "\n";
  }
  for (const Element& e : net.elements) {
    switch (e.kind) {
      case Link::kPipe:
        t += "\n[[pipe]]\nfrom = " + std::to_string(e.from) + "\nto = " + std::to_string(e.to) +
             "\ndiameter = " + Real(e.diameter) + "\nlength = " + Real(e.length) +
             "\ntype = " + std::to_string(e.type) + "\n";
        break;
      case Link::kPump:
        t += "\n[[pump]]\nsuction = " + std::to_string(e.from) + "\ndischarge = " +
             std::to_string(e.to) + "\nchurn_pressure = 48\nrated_flow = 750\nrated_pressure = 40\n";
        break;
      case Link::kMeter:
        t += "\n[[meter]]\nfrom = " + std::to_string(e.from) + "\nto = " + std::to_string(e.to) +
             "\nloss = 3\nflow = 750\n";
        break;
    }
  }
  return t;
}

}  // namespace vork::netgen
