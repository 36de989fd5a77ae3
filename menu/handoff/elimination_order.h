// The order in which the calculation eliminates a network's nodes. The calculation takes the
// nodes in the order their rows come; eliminating a node joins all of its neighbours that are
// still to come, and every such join is an entry more to store and to work on in every linear
// step (fill). Numbered from the supply outwards, a tree's every main node joins its neighbours
// and the work grows with the square of the network; from the far ends a tree makes none.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace vork::menu {

// The nodes of a network as vertices 0 to n - 1, its elements as edges between them.
class NodeGraph {
 public:
  explicit NodeGraph(int vertices) : vertices_(vertices) {}

  int size() const { return vertices_; }
  // An element between two nodes; one with both ends at one node joins nothing.
  void Join(int a, int b);
  // Each vertex's neighbours once each, ascending; call once all edges are in.
  void Finish();
  std::span<const int> Neighbours(int v) const {
    const auto first = static_cast<size_t>(first_[static_cast<size_t>(v)]);
    return std::span<const int>(neighbours_)
        .subspan(first, static_cast<size_t>(first_[static_cast<size_t>(v) + 1]) - first);
  }
  // Where each vertex's neighbours start in Neighbours() laid end to end (n + 1 of them), and
  // those lists so laid: the pattern column by column.
  const std::vector<int>& starts() const { return first_; }
  const std::vector<int>& all_neighbours() const { return neighbours_; }

 private:
  int vertices_;
  std::vector<std::pair<int, int>> edges_;  // joined so far, each way
  std::vector<int> first_;                  // vertex v's neighbours: [first_[v], first_[v + 1])
  std::vector<int> neighbours_;
};

// An order of every vertex whose elimination makes little fill: approximate minimum degree
// (constrained, so that the vertices marked `last` come after all the others). For a tree it
// takes the far ends first and makes no fill. The same graph always gives the same order.
std::vector<int> FillReducingOrder(const NodeGraph& graph, const std::vector<bool>& last);

// The entries below the diagonal that eliminating the vertices in `order` leaves (the edges
// between them and the fill), counted as far as `cap`: a count above `cap` stops at cap + 1.
// Vertices not in `order` stand outside the elimination (nodes of given head).
size_t EliminationEntries(const NodeGraph& graph, const std::vector<int>& order, size_t cap);

}  // namespace vork::menu
