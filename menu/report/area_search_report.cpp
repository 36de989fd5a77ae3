// Writing the area search into the report.
#include "menu/report/area_search_report.h"

#include <algorithm>
#include <cmath>

#include "menu/area_search/design_areas.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

// The outline stands this share of a sprinkler's square (the root of its coverage) outside
// the outermost sprinklers: half of it, the edge of the area they protect.
constexpr double kOutlineMargin = 0.5;
constexpr double kSchematicRing = 5.5;  // points around a sprinkler's marker

std::string N(double v) { return Fixed(v, 2); }

std::string Margin(const std::optional<float>& margin) {
  return margin ? Fixed(*margin, 2) : "&mdash;";
}

std::string Place(size_t places) { return places == 1 ? " PLACE" : " PLACES"; }

}  // namespace

std::vector<std::string> AreaSearchOutcomeLines(const AreaSearch& search) {
  const AreaCandidate& chosen = search.chosen();
  std::vector<std::string> lines = {
      "THE DESIGN AREA WAS FOUND BY SEARCH: THE MOST DEMANDING OF " +
          std::to_string(search.tried) + Place(search.tried) + " TRIED ON " +
          std::to_string(search.branch_lines) + " BRANCH LINES.",
      "THE DESIGN AREA: " + std::to_string(chosen.sprinklers.size()) + " SPRINKLERS ON " +
          std::to_string(chosen.lines) + (chosen.lines == 1 ? " LINE" : " LINES") +
          ", NODES " + NodeRuns(chosen.sprinklers) + "."};
  return lines;
}

std::string AreaCandidatesHtml(const AreaSearch& search) {
  const AreaRule& rule = search.rule;
  std::string html = "<p class=\"note\">The design area is a rectangle whose side along the "
                     "branch lines is at least 1.2 &radic;A = " +
                     Fixed(rule.side, 1) + " ft, holding A / coverage = " + Plain(rule.area) +
                     " / " + Plain(rule.coverage) + " sq ft = " +
                     std::to_string(rule.sprinklers) +
                     " sprinklers (rounded up); along a line it holds " + Fixed(rule.side, 1) +
                     " ft / the line's spacing, rounded up, and the rest stand on the adjacent "
                     "lines of the same cross main. Every run along every line was tried, "
                     "extended across the cross main either way, a last line's part run at "
                     "either end: <b>" +
                     std::to_string(search.tried) + (search.tried == 1 ? " place" : " places") +
                     " on " +
                     std::to_string(search.branch_lines) +
                     " branch lines</b>, each calculated with its sprinklers open and every other "
                     "sprinkler closed (" +
                     Fixed(search.seconds, 2) + " s on " + std::to_string(search.threads) +
                     (search.threads == 1 ? " thread" : " threads") + "). ";
  html += search.design_node
              ? "Each place holds its most demanding sprinkler at the pressure it needs; the "
                "place needing the highest pressure at the source is the design area."
              : "The place whose sprinklers keep the least margin over the pressure they need "
                "is the design area.";
  html += " Places within 0.01 psi of it count as as demanding, and the one farthest from the "
          "supply along the pipes is taken. The first row is the design area calculated in "
          "this report.</p>\n";
  html += "<table class=\"sheet-table candidates\">\n<thead><tr><th></th><th>SPRINKLERS</th>"
          "<th>LINES</th>";
  if (search.design_node) html += "<th>DESIGN NODE</th>";
  html += "<th>SOURCE FLOW GPM</th><th>SOURCE PRESSURE PSI</th><th>SAFETY MARGIN PSI</th>"
          "<th>LEAST SPRINKLER MARGIN PSI</th><th>FT FROM THE SUPPLY</th></tr></thead>\n<tbody>\n";
  for (size_t i = 0; i < search.ranked.size() && i < kRecordedCandidates; ++i) {
    const AreaCandidate& c = search.ranked[i];
    html += std::string(i == 0 ? "<tr class=\"chosen\">" : "<tr>") + "<td>" +
            std::to_string(i + 1) + "</td><td class=\"text\">" + NodeRuns(c.sprinklers) +
            "</td><td>" + std::to_string(c.lines) + "</td>";
    if (search.design_node) html += "<td>" + std::to_string(c.design_node) + "</td>";
    html += "<td>" + Fixed(c.source_flow, 1) + "</td><td>" + Fixed(c.source_pressure, 2) +
            "</td><td>" + Margin(c.safety_margin) + "</td><td>" + Fixed(c.sprinkler_margin, 2) +
            "</td><td>" + Fixed(c.distance, 1) + "</td></tr>\n";
  }
  html += "</tbody>\n</table>\n";
  if (search.failed_count > 0) {
    html += "<p class=\"note\"><b>" + std::to_string(search.failed_count) +
            (search.failed_count == 1 ? " place" : " places") +
            " did not converge and were not compared:</b> ";
    for (size_t i = 0; i < search.failed.size(); ++i) {
      html += (i ? "; " : "") + NodeRuns(search.failed[i].sprinklers);
    }
    if (search.failed_count > search.failed.size()) html += " ...";
    html += ".</p>\n";
  }
  html += "<p class=\"note\">";
  if (search.tried > kRecordedCandidates) {
    html += "The " + std::to_string(kRecordedCandidates) + " most demanding of the " +
            std::to_string(search.tried) + " places. ";
  }
  html += "Ft from the supply: the mean pipe-path length to the place's sprinklers. A safety "
          "margin is the water supply's over the demand with the hose allowance (&mdash;: no "
          "flow test, or the supply taken at its test curve, whose operating point keeps the "
          "cushion by the way it is calculated).</p>\n";
  return html;
}

std::string AreaOutlineSvg(const DiagramLayout& layout, const AreaSearch& search) {
  const std::vector<int>& area = search.chosen().sprinklers;
  std::vector<const DiagramNode*> nodes;
  for (const DiagramNode& n : layout.nodes) {
    if (std::binary_search(area.begin(), area.end(), n.number)) nodes.push_back(&n);
  }
  if (nodes.empty()) return "";
  const std::string style =
      " fill=\"none\" stroke=\"#1f3f7a\" stroke-width=\"1.2\" stroke-dasharray=\"4 2\"";
  std::string svg = "<g class=\"design-area\">\n";
  if (layout.plan) {
    const double margin =
        kOutlineMargin * std::sqrt(static_cast<double>(search.rule.coverage)) *
        layout.points_per_foot;
    double x0 = nodes.front()->x, x1 = x0, y0 = nodes.front()->y, y1 = y0;
    for (const DiagramNode* n : nodes) {
      x0 = std::min(x0, n->x);
      x1 = std::max(x1, n->x);
      y0 = std::min(y0, n->y);
      y1 = std::max(y1, n->y);
    }
    svg += "<rect" + style + " x=\"" + N(x0 - margin) + "\" y=\"" + N(y0 - margin) +
           "\" width=\"" + N(x1 - x0 + 2 * margin) + "\" height=\"" + N(y1 - y0 + 2 * margin) +
           "\"/>\n";
  } else {
    for (const DiagramNode* n : nodes) {
      svg += "<circle" + style + " cx=\"" + N(n->x) + "\" cy=\"" + N(n->y) + "\" r=\"" +
             N(kSchematicRing) + "\"/>\n";
    }
  }
  svg += "</g>\n";
  return svg;
}

}  // namespace vork::menu
