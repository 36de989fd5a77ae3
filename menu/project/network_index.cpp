// Building the node and element look-ups of a project's network.
#include "menu/project/network_index.h"

#include <algorithm>
#include <utility>

namespace vork::menu {

NetworkIndex::NetworkIndex(const Project& project) : project_(project) {
  // The table reaches as far as the highest number it holds.
  int highest = -1;
  for (const ProjectNode& node : project.nodes) {
    if (node.number < kNumbersInTable) highest = std::max(highest, node.number);
  }
  for (const ProjectElement& element : project.elements) {
    if (element.from < kNumbersInTable) highest = std::max(highest, element.from);
    if (element.to < kNumbersInTable) highest = std::max(highest, element.to);
  }
  slot_of_number_.assign(static_cast<size_t>(highest + 1), -1);
  const auto slot_of = [&](int number) {
    int& slot = SlotPlace(number);
    if (slot < 0) {
      slot = static_cast<int>(node_of_slot_.size());
      node_of_slot_.push_back(-1);
    }
    return static_cast<size_t>(slot);
  };
  node_of_slot_.reserve(project.nodes.size());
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

int& NetworkIndex::SlotPlace(int number) {
  if (number >= 0 && number < kNumbersInTable) {
    return slot_of_number_[static_cast<size_t>(number)];
  }
  return slot_beyond_.try_emplace(number, -1).first->second;
}

int NetworkIndex::SlotOf(int number) const {
  if (number >= 0 && number < kNumbersInTable) {
    return static_cast<size_t>(number) < slot_of_number_.size()
               ? slot_of_number_[static_cast<size_t>(number)]
               : -1;
  }
  const auto found = slot_beyond_.find(number);
  return found != slot_beyond_.end() ? found->second : -1;
}

const ProjectNode* NetworkIndex::FindNode(int number) const {
  const int slot = SlotOf(number);
  if (slot < 0) return nullptr;
  const int node = node_of_slot_[static_cast<size_t>(slot)];
  return node < 0 ? nullptr : &project_.nodes[static_cast<size_t>(node)];
}

std::span<const int> NetworkIndex::ElementsAt(int node) const {
  const int found = SlotOf(node);
  if (found < 0) return {};
  const auto slot = static_cast<size_t>(found);
  const auto first = static_cast<size_t>(first_[slot]);
  return std::span<const int>(elements_).subspan(first,
                                                 static_cast<size_t>(first_[slot + 1]) - first);
}

}  // namespace vork::menu
