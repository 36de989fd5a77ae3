// Placing the design area on the branch lines.
#include "menu/area_search/design_areas.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "menu/project/design_requirements.h"
#include "menu/common/menu_error.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

// The side along the lines is this many times the square root of the area.
constexpr double kSideFactor = 1.2;
// A count that comes out whole but for the rounding of its figures is that whole number.
constexpr double kWholeSlack = 1e-6;
// A sprinkler of the next line within this share of its spacing of the run's end is abreast
// of it.
constexpr double kAbreast = 0.25;

int RoundedUpCount(double value) { return static_cast<int>(std::ceil(value - kWholeSlack)); }

enum class LastLine { kLowEnd, kHighEnd };  // where a part run on the last line stands

class Placer {
 public:
  Placer(const std::vector<BranchLine>& lines, const AreaRule& rule) : lines_(lines), rule_(rule) {}

  std::vector<std::vector<DesignArea>> Place() {
    std::vector<std::vector<DesignArea>> chains;
    for (size_t first = 0; first < lines_.size(); ++first) {
      const BranchLine& line = lines_[first];
      const int along = Along(line);
      const int size = static_cast<int>(line.sprinklers.size());
      for (const bool up : {true, false}) {
        for (const LastLine last : {LastLine::kLowEnd, LastLine::kHighEnd}) {
          std::vector<DesignArea> chain;
          for (int start = 0; start + along <= size; ++start) {
            std::optional<DesignArea> area = Build(static_cast<int>(first), start, along, up, last);
            if (!area || !seen_.insert(area->sprinklers).second) continue;
            chain.push_back(std::move(*area));
          }
          if (!chain.empty()) chains.push_back(std::move(chain));
        }
      }
    }
    return chains;
  }

 private:
  int Along(const BranchLine& line) const {
    return std::min(rule_.AlongLine(line.spacing), static_cast<int>(line.sprinklers.size()));
  }

  // `along` sprinklers from `start` on the first line, then the lines beside it one after
  // another (`up`: further across) until the area has its sprinklers.
  std::optional<DesignArea> Build(int first, int start, int along, bool up, LastLine last) const {
    DesignArea area;
    area.lines.push_back(first);
    area.along_first_line = along;
    const BranchLine& line = lines_[static_cast<size_t>(first)];
    const double low = line.along[static_cast<size_t>(start)];
    const double high = line.along[static_cast<size_t>(start + along - 1)];
    Take(line, start, along, area);
    int remaining = rule_.sprinklers - along;
    int at = first;
    while (remaining > 0) {
      const int next = up ? lines_[static_cast<size_t>(at)].next
                          : lines_[static_cast<size_t>(at)].previous;
      if (next < 0 || std::find(area.lines.begin(), area.lines.end(), next) != area.lines.end()) {
        return std::nullopt;
      }
      const BranchLine& beside = lines_[static_cast<size_t>(next)];
      const int full = Along(beside);
      const int count = std::min(full, remaining);
      const int size = static_cast<int>(beside.sprinklers.size());
      const double slack = kAbreast * beside.spacing;
      int from;
      if (count == full || last == LastLine::kLowEnd) {
        from = static_cast<int>(std::lower_bound(beside.along.begin(), beside.along.end(),
                                                 low - slack) -
                                beside.along.begin());
      } else {
        const int to = static_cast<int>(std::upper_bound(beside.along.begin(), beside.along.end(),
                                                         high + slack) -
                                        beside.along.begin()) -
                       1;
        from = to - count + 1;
      }
      from = std::clamp(from, 0, size - count);
      Take(beside, from, count, area);
      area.lines.push_back(next);
      remaining -= count;
      at = next;
    }
    std::sort(area.sprinklers.begin(), area.sprinklers.end());
    return area;
  }

  static void Take(const BranchLine& line, int from, int count, DesignArea& area) {
    for (int i = from; i < from + count; ++i) {
      area.sprinklers.push_back(line.sprinklers[static_cast<size_t>(i)]);
    }
  }

  const std::vector<BranchLine>& lines_;
  const AreaRule& rule_;
  std::set<std::vector<int>> seen_;
};

}  // namespace

int AreaRule::AlongLine(double spacing) const {
  if (spacing <= 0) return sprinklers;
  return std::min(sprinklers, RoundedUpCount(side / spacing));
}

AreaRule AreaRuleOf(const Project& project) {
  const DesignBasis& basis = project.design;
  if (!basis.Given()) {
    throw MenuError("THE AREA SEARCH NEEDS THE DESIGN BASIS: density AND area IN [design]");
  }
  AreaRule rule;
  rule.area = basis.area;
  rule.coverage = basis.coverage;
  int installed = 0;
  float least = 0, most = 0;
  for (const ProjectNode& node : project.nodes) {
    if (node.k_factor == 0) continue;
    const float coverage = CoverageOf(basis, node);
    least = installed == 0 ? coverage : std::min(least, coverage);
    most = installed == 0 ? coverage : std::max(most, coverage);
    ++installed;
  }
  if (rule.coverage == 0) {
    if (installed > 0 && least != most) {
      throw MenuError("THE AREA SEARCH NEEDS ONE COVERAGE: THE SPRINKLERS GIVE " + Plain(least) +
                      " TO " + Plain(most) + " SQ FT; GIVE coverage IN [design]");
    }
    rule.coverage = least;
  }
  if (rule.coverage <= 0) throw MenuError("THE AREA SEARCH FINDS NO SPRINKLER IN THE PROJECT");
  rule.sprinklers = RoundedUpCount(static_cast<double>(rule.area) / rule.coverage);
  rule.side = kSideFactor * std::sqrt(static_cast<double>(rule.area));
  if (installed < rule.sprinklers) {
    throw MenuError("THE DESIGN AREA OF " + Plain(rule.area) + " SQ FT AT " +
                    Plain(rule.coverage) + " SQ FT EACH NEEDS " +
                    std::to_string(rule.sprinklers) + " SPRINKLERS; THE SYSTEM HAS " +
                    std::to_string(installed));
  }
  return rule;
}

std::vector<std::vector<DesignArea>> PlaceDesignAreas(const std::vector<BranchLine>& lines,
                                                      const AreaRule& rule) {
  return Placer(lines, rule).Place();
}

std::string NodeRuns(const std::vector<int>& ascending) {
  std::string text;
  for (size_t i = 0; i < ascending.size();) {
    size_t j = i;
    while (j + 1 < ascending.size() && ascending[j + 1] == ascending[j] + 1) ++j;
    text += (text.empty() ? "" : ", ") + std::to_string(ascending[i]);
    if (j > i) text += (j == i + 1 ? ", " : "-") + std::to_string(ascending[j]);
    i = j + 1;
  }
  return text;
}

}  // namespace vork::menu
