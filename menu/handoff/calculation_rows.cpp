// Ordering the element rows of a calculation.
#include "menu/handoff/calculation_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <queue>
#include <set>
#include <unordered_map>

#include "common/number_text.h"
#include "menu/handoff/elimination_order.h"
#include "menu/handoff/handoff_files.h"
#include "menu/common/menu_error.h"
#include "network/element_table.h"
#include "network/type_codes.h"
#include "menu/project/network_index.h"

namespace vork::menu {
namespace {

std::string NodeText(int node) { return "NODE " + std::to_string(node); }

// Entries of fill a numbering may make beyond the stand-in's own order and still be kept: on
// a small network the two differ by a few entries whatever the numbering.
constexpr size_t kFillSlack = 64;

// The element's number in the first column, carried into the results: its place in the
// description, counted from 1, except that 999 in the first column ends the calculation's rows,
// so the numbers go on from 1000 after 998.
float ElementNumber(int e) {
  const int number = e + 1;
  return static_cast<float>(number < static_cast<int>(kEndMarker) ? number : number + 1);
}

class RowBuilder {
 public:
  RowBuilder(const Project& project, const CalculationSetup& setup,
             const std::map<int, float>& estimates)
      : project_(project), index_(project), setup_(setup) {
    // The estimates by node slot, taken in one walk of the map rather than a search for each.
    estimate_of_slot_.assign(index_.Slots(), std::nullopt);
    for (const auto& [node, estimate] : estimates) {
      if (const int slot = index_.SlotOf(node); slot >= 0) {
        estimate_of_slot_[static_cast<size_t>(slot)] = estimate;
      }
    }
  }

  CalculationRows Build(float inflow_estimate, NodeOrder order) {
    FindBoundary();
    OrderNodes();
    if (order == NodeOrder::kLittleFill) {
      const std::vector<int> as_numbered = order_;
      // An order whose meters cannot be framed is left for the engineer's, whose checks say
      // what to change.
      try {
        if (TakeOwnOrder()) return Assemble(inflow_estimate, NodeOrder::kLittleFill);
      } catch (const MenuError&) {
      }
      order_ = as_numbered;
      SetPositions();
    }
    return Assemble(inflow_estimate, NodeOrder::kAsNumbered);
  }

 private:
  bool IsBoundary(int node) const { return boundary_.count(node) != 0; }
  // A node's place in the order while meters still move it; the end for a node not there.
  int PlaceNow(int node) const {
    return static_cast<int>(std::find(order_.begin(), order_.end(), node) - order_.begin());
  }
  // The same place in the finished order, from the table made once it was finished.
  int Position(int node) const {
    const int slot = index_.SlotOf(node);
    return slot >= 0 ? position_[static_cast<size_t>(slot)] : static_cast<int>(order_.size());
  }
  int FarNode(int e, int own) const {
    const ProjectElement& element = project_.elements[e];
    return element.from == own ? element.to : element.from;
  }
  float ElevationHead(int node) const { return index_.FindNode(node)->elevation / kFeetPerPsi; }

  // Total head at a node: a supply's or the design node's is given, any other is estimated.
  float Head(int node) const {
    if (setup_.kind == CalcKind::kPlain) {
      if (const Supply* supply = project_.FindSupply(node)) {
        return supply->pressure + ElevationHead(node);
      }
    } else if (node == setup_.design_node) {
      return setup_.design_pressure + ElevationHead(node);
    }
    const int slot = index_.SlotOf(node);
    const std::optional<float> estimate =
        slot >= 0 ? estimate_of_slot_[static_cast<size_t>(slot)] : std::nullopt;
    if (!estimate) throw MenuError(NodeText(node) + " HAS NO PRESSURE ESTIMATE");
    return *estimate + ElevationHead(node);
  }

  // The nodes of given head stand only as far nodes.
  void FindBoundary() {
    if (setup_.kind == CalcKind::kPlain) {
      for (const Supply& supply : project_.supplies) boundary_.insert(supply.node);
      return;
    }
    boundary_.insert(setup_.design_node);
    const int supply = project_.supplies.front().node;
    // The last row's flow is the supply's inflow, so the supply joins the network by one element.
    if (index_.ElementsAt(supply).size() != 1) {
      throw MenuError("IN A DESIGN-NODE CALCULATION THE SUPPLY " + NodeText(supply) +
                      " JOINS THE NETWORK BY ONE PIPE ONLY");
    }
  }

  // Ascending node numbers, a meter's higher-numbered end moved right behind its lower one and,
  // in a design-node calculation, the supply last.
  void OrderNodes() {
    for (const ProjectNode& node : project_.nodes) {
      if (!IsBoundary(node.number)) order_.push_back(node.number);
    }
    std::sort(order_.begin(), order_.end());
    for (const ProjectElement& meter : project_.elements) {
      if (meter.kind != ElementKind::kMeter) continue;
      if (IsBoundary(meter.from) || IsBoundary(meter.to)) {
        throw MenuError("METER " + std::to_string(meter.device) +
                        " CANNOT END AT A SUPPLY OR AT THE DESIGN NODE");
      }
      order_.erase(order_.begin() + PlaceNow(meter.to));
      order_.insert(order_.begin() + PlaceNow(meter.from) + 1, meter.to);
    }
    if (setup_.kind == CalcKind::kDesignNode) {
      const int supply = project_.supplies.front().node;
      order_.erase(order_.begin() + PlaceNow(supply));
      order_.push_back(supply);
    }
    SetPositions();
  }

  void SetPositions() {
    position_.assign(index_.Slots(), static_cast<int>(order_.size()));
    // The first place of a number, as a search from the front finds it.
    for (size_t i = order_.size(); i-- > 0;) {
      const int slot = index_.SlotOf(order_[i]);
      if (slot >= 0) position_[static_cast<size_t>(slot)] = static_cast<int>(i);
    }
    for (const ProjectElement& meter : project_.elements) {
      if (meter.kind == ElementKind::kMeter && Position(meter.to) != Position(meter.from) + 1) {
        throw MenuError("METER " + std::to_string(meter.device) +
                        ": TWO METERS SHARE AN END; NUMBER THE METER NODES APART");
      }
    }
  }

  // The stand-in's own order in place of the engineer's numbering, unless the numbering makes
  // hardly more fill: a project numbered for little fill is calculated as it always was. The
  // order is the description's alone: its nodes in the order they are described, every supply
  // last, so that a plain calculation, a design-node one and its recalculation take the nodes
  // they share in one order, whatever the estimates.
  bool TakeOwnOrder() {
    // The graph's vertices: the node numbers in the order the nodes are described, by slot.
    std::vector<int> vertex_of_slot(index_.Slots(), -1);
    std::vector<int> number_of;
    number_of.reserve(project_.nodes.size());
    for (const ProjectNode& node : project_.nodes) {
      int& vertex = vertex_of_slot[static_cast<size_t>(index_.SlotOf(node.number))];
      if (vertex >= 0) continue;
      vertex = static_cast<int>(number_of.size());
      number_of.push_back(node.number);
    }
    // A number's vertex; none (-1) for a number no node has.
    const auto vertex = [&](int number) {
      const int slot = index_.SlotOf(number);
      return slot >= 0 ? vertex_of_slot[static_cast<size_t>(slot)] : -1;
    };
    NodeGraph graph(static_cast<int>(number_of.size()));
    for (const ProjectElement& element : project_.elements) {
      const int from = vertex(element.from), to = vertex(element.to);
      if (from >= 0 && to >= 0) graph.Join(from, to);
    }
    graph.Finish();
    std::vector<bool> last(number_of.size(), false);
    for (const Supply& supply : project_.supplies) {
      if (const int found = vertex(supply.node); found >= 0) {
        last[static_cast<size_t>(found)] = true;
      }
    }
    const auto vertices = [&](const std::vector<int>& numbers) {
      std::vector<int> list;
      list.reserve(numbers.size());
      for (int number : numbers) list.push_back(vertex(number));
      return list;
    };
    const std::vector<int> engineers = vertices(order_);
    std::vector<int> own;
    for (int v : FillReducingOrder(graph, last)) {
      if (!IsBoundary(number_of[static_cast<size_t>(v)])) {
        own.push_back(number_of[static_cast<size_t>(v)]);
      }
    }
    if (setup_.kind == CalcKind::kDesignNode) {
      const int supply = project_.supplies.front().node;
      if (const auto at = std::find(own.begin(), own.end(), supply); at != own.end()) {
        own.erase(at);
        own.push_back(supply);
      }
    }
    FrameMeters(own);
    const size_t own_entries = EliminationEntries(graph, vertices(own), SIZE_MAX);
    const size_t slack = std::max<size_t>(own_entries / 8, kFillSlack);
    if (EliminationEntries(graph, engineers, own_entries + slack) <= own_entries + slack) {
      return false;
    }
    order_ = std::move(own);
    SetPositions();
    return true;
  }

  // Sets each meter's two ends next to each other where its rows can stand: after the node its
  // lead pipe comes from, before every other node at its far end. The order is otherwise kept
  // as far as these rules let it: of the nodes free to come next, the earliest comes.
  void FrameMeters(std::vector<int>& order) const {
    std::unordered_map<int, std::vector<int>> before_these;  // node -> nodes that wait for it
    std::unordered_map<int, int> waiting;                     // node -> nodes it waits for
    std::unordered_map<int, int> far_end;                     // a meter's lower end -> its other
    const auto must_precede = [&](int first, int then) {
      before_these[first].push_back(then);
      ++waiting[then];
    };
    for (const ProjectElement& meter : project_.elements) {
      if (meter.kind != ElementKind::kMeter) continue;
      const std::span<const int> at_from = index_.ElementsAt(meter.from);
      if (at_from.size() != 2 || IsBoundary(meter.from) || IsBoundary(meter.to)) continue;
      const int lead = project_.elements[static_cast<size_t>(at_from[0])].kind ==
                               ElementKind::kMeter
                           ? at_from[1]
                           : at_from[0];
      const int source = FarNode(lead, meter.from);
      if (IsBoundary(source)) continue;  // the checks say why it cannot stand
      far_end[meter.from] = meter.to;
      must_precede(source, meter.from);
      must_precede(meter.from, meter.to);
      for (int e : index_.ElementsAt(meter.to)) {
        const int far = FarNode(e, meter.to);
        if (far != meter.from && !IsBoundary(far)) must_precede(meter.to, far);
      }
    }
    if (far_end.empty()) return;
    std::unordered_map<int, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i) rank.emplace(order[i], i);
    using Free = std::pair<size_t, int>;  // rank, node
    std::priority_queue<Free, std::vector<Free>, std::greater<>> free;
    for (int node : order) {
      if (waiting[node] == 0) free.push({rank[node], node});
    }
    std::vector<int> framed;
    framed.reserve(order.size());
    const auto take = [&](int node) {
      framed.push_back(node);
      for (int then : before_these[node]) {
        if (--waiting[then] == 0 && far_end.count(node) == 0) free.push({rank[then], then});
      }
    };
    while (!free.empty()) {
      const int node = free.top().second;
      free.pop();
      take(node);
      // The meter's other end comes right behind its lower end, once nothing else holds it.
      if (const auto meter = far_end.find(node); meter != far_end.end()) {
        for (int then : before_these[node]) {
          if (then != meter->second && waiting[then] == 0) free.push({rank[then], then});
        }
        if (waiting[meter->second] == 0) take(meter->second);
      }
    }
    // Rules that contradict each other leave the order to the checks, which say why.
    if (framed.size() == order.size()) order = std::move(framed);
  }

  CalculationRows Assemble(float inflow_estimate, NodeOrder taken) const {
    CalculationRows out;
    out.order = taken;
    out.rows.reserve(2 * project_.elements.size());
    for (int node : order_) AddGroup(node, out.rows);
    SetValues(out, inflow_estimate);
    return out;
  }

  // The rows of one node: list nodes in list order, nodes of given head last. A meter's
  // lower-numbered end holds the pipe that leads into the meter and the meter, in that order;
  // its higher-numbered end starts with the meter.
  void AddGroup(int node, std::vector<ElementRow>& rows) const {
    const std::span<const int> at = index_.ElementsAt(node);
    const auto key = [&](int e) {
      const int far = FarNode(e, node);
      return IsBoundary(far) ? static_cast<int>(order_.size()) + far : Position(far);
    };
    // A node joins a few elements: sorted by insertion, each key worked out once, and an
    // element set behind every one of equal key, as a stable sort sets it.
    std::vector<int>& elements = group_;
    std::vector<int>& keys = group_keys_;
    elements.clear();
    keys.clear();
    for (const int e : at) {
      const int k = key(e);
      size_t place = elements.size();
      elements.push_back(e);
      keys.push_back(k);
      for (; place > 0 && keys[place - 1] > k; --place) {
        elements[place] = elements[place - 1];
        keys[place] = keys[place - 1];
      }
      elements[place] = e;
      keys[place] = k;
    }
    for (int e : at) {
      const ProjectElement& element = project_.elements[e];
      if (element.kind != ElementKind::kMeter) continue;
      const std::string meter = "METER " + std::to_string(element.device);
      if (element.from == node) {
        const ProjectNode& low = *index_.FindNode(node);
        if (elements.size() != 2 || low.k_factor != 0 || low.outflow != 0) {
          throw MenuError(meter + ": ITS LOWER-NUMBERED END " + NodeText(node) +
                          " JOINS ONE PIPE AND THE METER, WITH NO SPRINKLER OR OUTFLOW");
        }
        const int lead = elements[0] == e ? elements[1] : elements[0];
        if (project_.elements[lead].kind != ElementKind::kPipe || IsBoundary(FarNode(lead, node)) ||
            key(lead) > key(e)) {
          throw MenuError(meter + ": THE PIPE INTO IT MUST COME FROM A NODE NUMBERED BELOW " +
                          NodeText(node) + ", NOT FROM A SUPPLY");
        }
        elements.assign({lead, e});
      } else if (elements.front() != e) {
        throw MenuError(meter + ": THE OTHER PIPES AT " + NodeText(node) +
                        " MUST LEAD TO HIGHER-NUMBERED NODES");
      }
    }
    bool first = true;
    for (int e : elements) {
      rows.push_back(Row(e, node, first));
      first = false;
    }
  }

  ElementRow Row(int e, int own, bool first) const {
    const ProjectElement& element = project_.elements[e];
    const ProjectNode& node = *index_.FindNode(own);
    const int far = FarNode(e, own);
    ElementRow row{};
    row[col::kElementNumber] = ElementNumber(e);
    row[col::kOwnNode] = static_cast<float>(own);
    row[col::kFarNode] = static_cast<float>(far);
    row[col::kKFactor] = first && node.open ? node.k_factor : 0.0f;
    row[col::kOutflow] = first ? node.outflow : 0.0f;
    switch (element.kind) {
      case ElementKind::kPipe:
      case ElementKind::kSupplyCurve: {
        // An element stands in the rows at both its ends: its sizes are written once.
        const PipeSizes& sizes = SizesOf(e);
        row[col::kDiameter] = sizes.diameter;
        row[col::kLength] = sizes.length;
        row[col::kTypeCode] = static_cast<float>(element.type);
        break;
      }
      case ElementKind::kPump:
        row[col::kTypeCode] = PumpCode(element.device);
        break;
      case ElementKind::kMeter:
        row[col::kTypeCode] = MeterCode(element.device);
        break;
    }
    // The rows held here are the rows the calculation gets.
    for (size_t c = 0; c < row.size(); ++c) {
      if (c != size_t{col::kDiameter} && c != size_t{col::kLength}) row[c] = AsWritten(row[c]);
    }
    // A node's heads stand in every row at it and next to it: each is made once.
    const Figures& at_own = FiguresOf(own);
    row[col::kOwnHead] = at_own.head;
    row[col::kElevation] = at_own.elevation_head;
    row[col::kFarHead] = FiguresOf(far).head;
    return row;
  }

  // A pipe's inside diameter and length, as the network file writes them.
  struct PipeSizes {
    float diameter = 0, length = 0;
    bool made = false;
  };
  const PipeSizes& SizesOf(int e) const {
    if (sizes_.empty()) sizes_.resize(project_.elements.size());
    PipeSizes& sizes = sizes_[static_cast<size_t>(e)];
    if (!sizes.made) {
      const ProjectElement& element = project_.elements[static_cast<size_t>(e)];
      sizes = {AsWritten(element.diameter), AsWritten(element.calculation_length), true};
    }
    return sizes;
  }

  // A node's total head and elevation head, as the network file writes them.
  struct Figures {
    float head = 0, elevation_head = 0;
    bool made = false;
  };
  const Figures& FiguresOf(int node) const {
    if (figures_.empty()) figures_.resize(index_.Slots());
    Figures& figures = figures_[static_cast<size_t>(index_.SlotOf(node))];
    if (!figures.made) figures = {AsWritten(Head(node)), AsWritten(ElevationHead(node)), true};
    return figures;
  }

  void SetValues(CalculationRows& out, float inflow_estimate) const {
    const Calculation& c = project_.calculation;
    out.element_count = static_cast<int>(project_.elements.size()) + 1;
    for (size_t s = 0; s < project_.supplies.size(); ++s) {
      out.supply_nodes[s] = static_cast<float>(project_.supplies[s].node);
      out.supply_elevation_heads[s] = ElevationHead(project_.supplies[s].node);
    }
    out.default_k_factor = c.default_k_factor;
    out.allowable_imbalance = c.allowable_imbalance;
    if (setup_.kind == CalcKind::kDesignNode) {
      out.calc_mode = 1;
      out.design_node = static_cast<float>(setup_.design_node);
      out.design_pressure = setup_.design_pressure;
      out.design_k_factor = setup_.design_k_factor;
      out.design_elevation_head = ElevationHead(setup_.design_node);
      out.inflow_estimate = inflow_estimate > 0 ? inflow_estimate : DemandEstimate();
    }
    for (size_t p = 0; p < project_.pumps.size(); ++p) {
      const Pump& pump = project_.pumps[p];
      out.pump_data.push_back({PumpCode(static_cast<int>(p) + 1), pump.rated_flow,
                               pump.rated_pressure, pump.FlowAtZeroBoost(), pump.Slope(),
                               pump.churn_pressure, 0, 0, 0});
    }
    for (size_t m = 0; m < project_.meters.size(); ++m) {
      const Meter& meter = project_.meters[m];
      out.meter_data.push_back({MeterCode(static_cast<int>(m) + 1), meter.loss, meter.flow});
    }
  }

  // Every sprinkler at the design pressure, plus the outflows: the first guess of the inflow.
  float DemandEstimate() const {
    float demand = setup_.design_k_factor * std::sqrt(setup_.design_pressure);
    for (const ProjectNode& node : project_.nodes) {
      if (node.number == setup_.design_node) continue;
      const float k_factor = node.open ? node.k_factor : 0.0f;
      demand += k_factor * std::sqrt(setup_.design_pressure) + node.outflow;
    }
    return demand;
  }

  const Project& project_;
  const NetworkIndex index_;
  const CalculationSetup& setup_;
  std::vector<std::optional<float>> estimate_of_slot_;
  std::set<int> boundary_;
  std::vector<int> order_;
  std::vector<int> position_;  // node slot -> its number's first place in order_
  mutable std::vector<Figures> figures_;  // by node slot, made as the rows are
  mutable std::vector<PipeSizes> sizes_;  // by element, made as the rows are
  // The elements of the group being made, and their keys.
  mutable std::vector<int> group_, group_keys_;
};

}  // namespace

CalculationRows BuildCalculationRows(const Project& project, const CalculationSetup& setup,
                                     const std::map<int, float>& estimates, float inflow_estimate,
                                     NodeOrder order) {
  return RowBuilder(project, setup, estimates).Build(inflow_estimate, order);
}

}  // namespace vork::menu
