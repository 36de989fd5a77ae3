// Building the node and element look-ups of a project's network.
#include "menu/project/network_index.h"

#include <utility>

namespace vork::menu {

NetworkIndex::NetworkIndex(const Project& project) : project_(project) {
  const auto slot_of = [&](int number) {
    const auto [at, fresh] = slot_.emplace(number, static_cast<int>(node_of_slot_.size()));
    if (fresh) node_of_slot_.push_back(-1);
    return static_cast<size_t>(at->second);
  };
  slot_.reserve(project.nodes.size());
  for (size_t i = 0; i < project.nodes.size(); ++i) {
    const size_t slot = slot_of(project.nodes[i].number);
    if (node_of_slot_[slot] < 0) node_of_slot_[slot] = static_cast<int>(i);
  }
  // An element with both ends at one node stands there once.
  constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<std::pair<size_t, size_t>> end_slots;
  end_slots.reserve(project.elements.size());
  for (const ProjectElement& element : project.elements) {
    const size_t from = slot_of(element.from);
    end_slots.emplace_back(from, element.to != element.from ? slot_of(element.to) : kNone);
  }
  // Counted, then laid down in description order: each node's elements come out ascending.
  first_.assign(node_of_slot_.size() + 1, 0);
  for (const auto& [from, to] : end_slots) {
    ++first_[from + 1];
    if (to != kNone) ++first_[to + 1];
  }
  for (size_t s = 1; s < first_.size(); ++s) first_[s] += first_[s - 1];
  elements_.resize(static_cast<size_t>(first_.back()));
  std::vector<int> next(first_.begin(), first_.end() - 1);
  for (size_t e = 0; e < end_slots.size(); ++e) {
    const auto [from, to] = end_slots[e];
    elements_[static_cast<size_t>(next[from]++)] = static_cast<int>(e);
    if (to != kNone) elements_[static_cast<size_t>(next[to]++)] = static_cast<int>(e);
  }
}

const ProjectNode* NetworkIndex::FindNode(int number) const {
  const auto found = slot_.find(number);
  if (found == slot_.end()) return nullptr;
  const int node = node_of_slot_[static_cast<size_t>(found->second)];
  return node < 0 ? nullptr : &project_.nodes[static_cast<size_t>(node)];
}

std::span<const int> NetworkIndex::ElementsAt(int node) const {
  const auto found = slot_.find(node);
  if (found == slot_.end()) return {};
  const auto slot = static_cast<size_t>(found->second);
  const auto first = static_cast<size_t>(first_[slot]);
  return std::span<const int>(elements_).subspan(first,
                                                 static_cast<size_t>(first_[slot + 1]) - first);
}

}  // namespace vork::menu
