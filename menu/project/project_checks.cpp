// The checks of a project before its calculation. Lengths and diameters of 0 or below are
// refused as the description is read, with their line.
#include "menu/project/project_checks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "menu/common/menu_error.h"
#include "menu/common/text.h"
#include "menu/project/network_index.h"

namespace vork::menu {
namespace {

std::string NumberList(const std::vector<int>& numbers) {
  std::string text;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(numbers[i]);
  }
  return text;
}

// Every node some path of elements joins to a supply.
void CheckConnected(const Project& project) {
  const NetworkIndex index(project);
  // Reached or not, by the index's slot: a number in no slot stands nowhere in the network.
  std::vector<char> reached(index.Slots(), 0);
  const auto reach = [&](int node) {
    const int slot = index.SlotOf(node);
    if (slot < 0 || reached[static_cast<size_t>(slot)] != 0) return false;
    reached[static_cast<size_t>(slot)] = 1;
    return true;
  };
  std::vector<int> queue;
  for (const Supply& supply : project.supplies) {
    if (reach(supply.node)) queue.push_back(supply.node);
  }
  while (!queue.empty()) {
    const int node = queue.back();
    queue.pop_back();
    for (int e : index.ElementsAt(node)) {
      const ProjectElement& element = project.elements[static_cast<size_t>(e)];
      const int far = element.from == node ? element.to : element.from;
      if (reach(far)) queue.push_back(far);
    }
  }
  std::vector<int> cut_off;
  for (const ProjectNode& node : project.nodes) {
    if (reached[static_cast<size_t>(index.SlotOf(node.number))] == 0) {
      cut_off.push_back(node.number);
    }
  }
  std::sort(cut_off.begin(), cut_off.end());
  // A node joined to no pipe is refused as the description is read: nodes cut off come in twos
  // at least.
  if (!cut_off.empty()) {
    throw MenuError("NODES " + NumberList(cut_off) + " ARE NOT CONNECTED TO ANY SUPPLY");
  }
}

void CheckNoTwinPipes(const Project& project) {
  // The pipes by their two nodes, lower first, and in their order: twins stand side by side.
  // The pipe told of is the first that repeats the nodes of a pipe before it.
  struct Pipe {
    std::pair<int, int> ends;
    size_t e;
    bool operator<(const Pipe& other) const {
      return std::tie(ends, e) < std::tie(other.ends, other.e);
    }
  };
  std::vector<Pipe> pipes;
  pipes.reserve(project.elements.size());
  for (size_t e = 0; e < project.elements.size(); ++e) {
    const ProjectElement& pipe = project.elements[e];
    if (pipe.kind == ElementKind::kPipe) pipes.push_back({std::minmax(pipe.from, pipe.to), e});
  }
  std::sort(pipes.begin(), pipes.end());
  const Pipe* twin = nullptr;  // the first repeat, and before it the pipe it repeats
  for (size_t i = 1; i < pipes.size(); ++i) {
    const bool repeats = pipes[i].ends == pipes[i - 1].ends;
    const bool second = repeats && (i < 2 || pipes[i - 2].ends != pipes[i].ends);
    if (second && (twin == nullptr || pipes[i].e < twin->e)) twin = &pipes[i];
  }
  if (twin == nullptr) return;
  const Pipe& first = *(twin - 1);
  throw MenuError("PIPES " + std::to_string(first.e + 1) + " AND " + std::to_string(twin->e + 1) +
                  " BOTH JOIN NODES " + std::to_string(twin->ends.first) + " AND " +
                  std::to_string(twin->ends.second) + ": MAKE THEM ONE PIPE");
}

bool UsualKFactor(float k) { return k >= kLowestUsualKFactor && k <= kHighestUsualKFactor; }

void CheckKFactors(const Project& project) {
  for (const ProjectNode& node : project.nodes) {
    if (node.k_factor == 0 || node.unusual_k_factor || UsualKFactor(node.k_factor)) continue;
    throw MenuError("NODE " + std::to_string(node.number) + ": K-FACTOR " +
                    Plain(node.k_factor) +
                    " LIES OUTSIDE 1.4 TO 40; WRITE unusual_k_factor = true AT THE NODE IF IT "
                    "IS MEANT");
  }
  const Calculation& c = project.calculation;
  if (c.kind == CalcKind::kDesignNode && c.design_k_factor != 0 &&
      !UsualKFactor(c.design_k_factor)) {
    const ProjectNode* node = project.FindNode(c.design_node);
    if (node == nullptr || !node->unusual_k_factor) {
      throw MenuError("DESIGN_K_FACTOR " + Plain(c.design_k_factor) +
                      " LIES OUTSIDE 1.4 TO 40; WRITE unusual_k_factor = true AT THE DESIGN "
                      "NODE IF IT IS MEANT");
    }
  }
}

// The highest open sprinkler must lie within reach of a supply's pressure, with the boost of
// every pump at churn (the most the pumps can add).
void CheckLift(const Project& project) {
  if (project.calculation.kind != CalcKind::kPlain) return;
  const ProjectNode* highest = nullptr;
  for (const ProjectNode& node : project.nodes) {
    if (node.OpenSprinkler() && (highest == nullptr || node.elevation > highest->elevation)) {
      highest = &node;
    }
  }
  if (highest == nullptr) return;
  double boost = 0;
  for (const Pump& pump : project.pumps) boost += pump.churn_pressure;
  for (const Supply& supply : project.supplies) {
    const double lift =
        (static_cast<double>(highest->elevation) - supply.elevation) * kPsiPerFootOfLift;
    if (supply.pressure + boost > lift) continue;
    throw MenuError(Format("SUPPLY NODE %d AT %s PSI%s CANNOT LIFT WATER TO THE SPRINKLER AT "
                           "NODE %d, %s FT ABOVE IT (%.2f PSI AT 0.433 PSI PER FT)",
                           supply.node, Plain(supply.pressure + static_cast<float>(boost)).c_str(),
                           boost > 0 ? " WITH THE PUMPS AT CHURN" : "", highest->number,
                           Plain(highest->elevation - supply.elevation).c_str(), lift));
  }
}

std::vector<std::string> ElevationWarnings(const Project& project) {
  std::vector<std::string> warnings;
  for (const ProjectNode& node : project.nodes) {
    for (const Supply& supply : project.supplies) {
      const float rise = node.elevation - supply.elevation;
      if (std::fabs(rise) <= kElevationWarningFeet) continue;
      warnings.push_back("WARNING: NODE " + std::to_string(node.number) + " IS " +
                         Plain(std::fabs(rise)) + " FT " + (rise > 0 ? "ABOVE" : "BELOW") +
                         " SUPPLY NODE " + std::to_string(supply.node) +
                         ": CHECK ITS ELEVATION");
      break;
    }
  }
  return warnings;
}

// A flow test cannot have been made after the calculation that uses it: the date is mistyped.
void CheckTestDates(const Project& project, std::string_view date) {
  if (date.empty()) return;
  for (const Supply& supply : project.supplies) {
    if (!supply.test || supply.test->date.empty() || supply.test->date <= date) continue;
    const int node = supply.curve_of != 0 ? supply.curve_of : supply.node;
    throw MenuError("THE FLOW TEST OF SUPPLY NODE " + std::to_string(node) + " IS DATED " +
                    supply.test->date + ", AFTER THE CALCULATION (" + std::string(date) +
                    "): CHECK ITS DATE");
  }
}

// The checks that refuse a project, in their order, each raising a MenuError for what it
// finds first.
std::vector<std::function<void()>> RefusingChecks(const Project& project, std::string_view date) {
  return {[&project] { CheckConnected(project); }, [&project] { CheckNoTwinPipes(project); },
          [&project] { CheckKFactors(project); }, [&project] { CheckLift(project); },
          [&project, date] { CheckTestDates(project, date); }};
}

}  // namespace

std::vector<std::string> CheckProject(const Project& project, std::string_view date) {
  for (const auto& check : RefusingChecks(project, date)) check();
  return ElevationWarnings(project);
}

std::vector<std::string> ProjectRefusals(const Project& project, std::string_view date) {
  std::vector<std::string> refusals;
  for (const auto& check : RefusingChecks(project, date)) {
    try {
      check();
    } catch (const MenuError& error) {
      refusals.push_back(error.what());
    }
  }
  return refusals;
}

}  // namespace vork::menu
