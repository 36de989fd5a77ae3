// The area search in the report: the lines that say the design area was found by search and
// where, the candidates sheet's table of the most demanding places, and the chosen area's
// outline drawn over the node diagram.
#pragma once

#include <string>
#include <vector>

#include "menu/area_search/area_search.h"
#include "menu/report/network_diagram.h"

namespace vork::menu {

// "THE DESIGN AREA WAS FOUND BY SEARCH: THE MOST DEMANDING OF 100 PLACES TRIED." and the place.
std::vector<std::string> AreaSearchOutcomeLines(const AreaSearch& search);

// The rule and the search in words, and the table of the most demanding places (the chosen
// one first), as HTML.
std::string AreaCandidatesHtml(const AreaSearch& search);

// The chosen area outlined on the diagram, in the drawing's points: a plan draws the rectangle
// around its sprinklers, a schematic rings each of them.
std::string AreaOutlineSvg(const DiagramLayout& layout, const AreaSearch& search);

}  // namespace vork::menu
