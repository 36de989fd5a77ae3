// Node and element look-ups over a project's network, built once for a stage that asks them for
// every node or row: the stage then takes time in step with the network, not with its square.
#pragma once

#include <span>
#include <unordered_map>
#include <vector>

#include "menu/project/project.h"

namespace vork::menu {

// Gives the answers of Project::FindNode and Project::ElementsAt from tables made in one pass
// over the lists. It refers to the project, which must outlive it and must not change while it
// is used: a stage builds its own over the project it is given.
class NetworkIndex {
 public:
  explicit NetworkIndex(const Project& project);

  // The first node of the list with this number; nullptr where none has it.
  const ProjectNode* FindNode(int number) const;
  // Elements that have the node at one of their ends, in description order.
  std::span<const int> ElementsAt(int node) const;

  // Every node number of the list or at an element's end has a slot, counted from 0 in the
  // order the numbers are first met: a stage that keeps a figure for each node keeps it in a
  // table of Slots() places. -1 for a number that is nowhere.
  int SlotOf(int number) const;
  size_t Slots() const { return node_of_slot_.size(); }

 private:
  int& SlotPlace(int number);

  const Project& project_;
  // A description's node numbers run from 1 to 32767: their slots stand in a table indexed by
  // the number, looked up without hashing. A number beyond it, which only a network made by
  // hand may have, has its slot in a map.
  static constexpr int kNumbersInTable = 32768;
  std::vector<int> slot_of_number_;
  std::unordered_map<int, int> slot_beyond_;
  std::vector<int> node_of_slot_;  // place in the node list of its first node, -1 for none
  std::vector<int> first_;         // a slot's elements are elements_[first_[s], first_[s + 1])
  std::vector<int> elements_;
};

}  // namespace vork::menu
