// Ordering a network's nodes for little fill, and counting the fill of an order.
#include "menu/handoff/elimination_order.h"

#include <suitesparse/camd.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace vork::menu {

void NodeGraph::Join(int a, int b) {
  if (a == b) return;
  neighbours_[static_cast<size_t>(a)].push_back(b);
  neighbours_[static_cast<size_t>(b)].push_back(a);
}

void NodeGraph::Finish() {
  for (std::vector<int>& list : neighbours_) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
}

std::vector<int> FillReducingOrder(const NodeGraph& graph, const std::vector<bool>& last) {
  const int n = graph.size();
  std::vector<int> order(static_cast<size_t>(n));
  if (n == 0) return order;
  // The pattern column by column; it is symmetric, so rows and columns are the same lists.
  std::vector<int> starts(static_cast<size_t>(n) + 1, 0);
  for (int v = 0; v < n; ++v) {
    starts[static_cast<size_t>(v) + 1] =
        starts[static_cast<size_t>(v)] + static_cast<int>(graph.Neighbours(v).size());
  }
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(starts.back()));
  for (int v = 0; v < n; ++v) {
    rows.insert(rows.end(), graph.Neighbours(v).begin(), graph.Neighbours(v).end());
  }
  std::vector<int> sets(static_cast<size_t>(n));
  for (int v = 0; v < n; ++v) sets[static_cast<size_t>(v)] = last[static_cast<size_t>(v)] ? 1 : 0;
  double control[CAMD_CONTROL];
  camd_defaults(control);
  // No node of a sprinkler network is joined to so many others that it should be set aside as
  // dense: each is ordered by its degree like every other.
  control[CAMD_DENSE] = -1;
  double info[CAMD_INFO];
  const int status =
      camd_order(n, starts.data(), rows.data(), order.data(), control, info, sets.data());
  if (status != CAMD_OK) throw std::runtime_error("THE NODES COULD NOT BE ORDERED");
  return order;
}

size_t EliminationEntries(const NodeGraph& graph, const std::vector<int>& order, size_t cap) {
  const size_t m = order.size();
  constexpr int kOutside = -1;
  std::vector<int> position(static_cast<size_t>(graph.size()), kOutside);
  for (size_t k = 0; k < m; ++k) position[static_cast<size_t>(order[k])] = static_cast<int>(k);
  // The elimination tree: a node's parent is the first node after it that its elimination
  // joins it to. Found by walking up from each earlier neighbour, with the paths shortened.
  std::vector<int> parent(m, kOutside), ancestor(m, kOutside);
  for (size_t k = 0; k < m; ++k) {
    for (int u : graph.Neighbours(order[k])) {
      int i = position[static_cast<size_t>(u)];
      if (i == kOutside || i >= static_cast<int>(k)) continue;
      while (ancestor[static_cast<size_t>(i)] != kOutside &&
             ancestor[static_cast<size_t>(i)] != static_cast<int>(k)) {
        const int next = ancestor[static_cast<size_t>(i)];
        ancestor[static_cast<size_t>(i)] = static_cast<int>(k);
        i = next;
      }
      if (ancestor[static_cast<size_t>(i)] == kOutside) {
        ancestor[static_cast<size_t>(i)] = static_cast<int>(k);
        parent[static_cast<size_t>(i)] = static_cast<int>(k);
      }
    }
  }
  // Row k of the eliminated matrix holds every node on the tree paths from k's earlier
  // neighbours up to k: each walk stops where an earlier walk of the row has been.
  std::vector<int> seen(m, kOutside);
  size_t entries = 0;
  for (size_t k = 0; k < m; ++k) {
    seen[k] = static_cast<int>(k);
    for (int u : graph.Neighbours(order[k])) {
      int i = position[static_cast<size_t>(u)];
      if (i == kOutside || i >= static_cast<int>(k)) continue;
      while (seen[static_cast<size_t>(i)] != static_cast<int>(k)) {
        seen[static_cast<size_t>(i)] = static_cast<int>(k);
        if (++entries > cap) return entries;
        i = parent[static_cast<size_t>(i)];
      }
    }
  }
  return entries;
}

}  // namespace vork::menu
