// The project description: the network, its design basis and its calculation in a TOML text an
// engineer edits by hand. Reading checks everything a calculation needs and lists every fault it
// finds (up to 20), each with its line and the node, pipe or table it concerns.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "menu/project/project.h"

namespace vork::menu {

// One fault of a description.
struct DescriptionFault {
  int line = 0;         // 0 where the fault has no line of its own (a table that is missing)
  std::string subject;  // "NODE 134", "PIPE 3", "SUPPLY NODE 1", "DESIGN" ...; empty: the whole
  std::string message;  // the fault in words, naming its subject

  std::string Text() const;  // "LINE 12: " and the message
};

inline constexpr size_t kMostFaultsListed = 20;

struct DescriptionReading {
  Project project;  // as far as it could be read: of use only when there is no fault
  std::vector<DescriptionFault> faults;  // in the order of the text, at most kMostFaultsListed
  size_t unlisted_faults = 0;            // found beyond those

  bool Refused() const { return !faults.empty(); }
  // Every fault, a line each, under a heading that counts them; one fault is one line.
  std::vector<std::string> FaultLines() const;
};

// Reads a description and lists its faults; raises nothing for a fault of the description.
DescriptionReading ReadDescription(const std::string& text);

// Reads a description; faults are one MenuError whose lines are DescriptionReading::FaultLines.
Project ReadProjectDescription(const std::string& text);

// The nominal size a text such as "1-1/2", "1 1/2" or 1.5" stands for, in inches; none where the
// text is not a size.
std::optional<double> SizeOfText(std::string_view text);

}  // namespace vork::menu
