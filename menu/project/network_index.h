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

 private:
  const Project& project_;
  // Every node number of the list or at an element's end has a slot.
  std::unordered_map<int, int> slot_;
  std::vector<int> node_of_slot_;  // place in the node list of its first node, -1 for none
  std::vector<int> first_;         // a slot's elements are elements_[first_[s], first_[s + 1])
  std::vector<int> elements_;
};

}  // namespace vork::menu
