// Ordering a network's nodes for little fill, and counting the fill of an order.
#include "menu/handoff/elimination_order.h"

#include <suitesparse/camd.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace vork::menu {

void NodeGraph::Join(int a, int b) {
  if (a == b) return;
  edges_.emplace_back(a, b);
  edges_.emplace_back(b, a);
}

void NodeGraph::Finish() {
  // Counted, laid down vertex by vertex, then each list sorted and its repeats dropped.
  const auto n = static_cast<size_t>(vertices_);
  std::vector<int> count(n + 1, 0);
  for (const auto& [from, to] : edges_) ++count[static_cast<size_t>(from) + 1];
  for (size_t v = 1; v <= n; ++v) count[v] += count[v - 1];
  std::vector<int> laid(edges_.size());
  std::vector<int> next(count.begin(), count.end() - 1);
  for (const auto& [from, to] : edges_)
    laid[static_cast<size_t>(next[static_cast<size_t>(from)]++)] = to;
  first_.assign(n + 1, 0);
  neighbours_.clear();
  neighbours_.reserve(laid.size());
  for (size_t v = 0; v < n; ++v) {
    const auto begin = laid.begin() + count[v], end = laid.begin() + count[v + 1];
    std::sort(begin, end);
    neighbours_.insert(neighbours_.end(), begin, std::unique(begin, end));
    first_[v + 1] = static_cast<int>(neighbours_.size());
  }
  edges_.clear();
  edges_.shrink_to_fit();
}

std::vector<int> FillReducingOrder(const NodeGraph& graph, const std::vector<bool>& last) {
  const int n = graph.size();
  std::vector<int> order(static_cast<size_t>(n));
  if (n == 0) return order;
  // The pattern column by column; it is symmetric, so rows and columns are the same lists.
  // The ordering takes them as they are and leaves them so.
  const std::vector<int>& starts = graph.starts();
  const std::vector<int>& rows = graph.all_neighbours();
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
