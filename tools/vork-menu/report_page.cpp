// Writing the report page: its sheets as HTML tables, the graphs as inline SVG.
#include "report_page.h"

#include <cmath>
#include <map>

#include "flow_imbalance.h"
#include "handoff_files.h"
#include "node_results.h"
#include "pipe_results.h"
#include "supply_graph.h"
#include "text.h"

namespace vork::menu {
namespace {

// The sheets are laid out for the narrower of Letter and A4 (8.27 in) with half-inch margins,
// and each starts on a page of its own.
constexpr char kStyle[] = R"(
@page { margin: 0.5in; }
* { box-sizing: border-box; }
html { font-family: "DejaVu Sans", "Liberation Sans", Arial, Helvetica, sans-serif;
       font-size: 9.5pt; color: #000; background: #fff; }
body { margin: 0 auto; width: 7.2in; }
.sheet { break-after: page; page-break-after: always; padding-top: 0.1in; }
.sheet:last-child { break-after: auto; page-break-after: auto; }
h1 { font-size: 13pt; margin: 0 0 2pt 0; border-bottom: 1.5pt solid #000; }
h2 { font-size: 10.5pt; margin: 10pt 0 3pt 0; }
.head { display: flex; justify-content: space-between; font-size: 8.5pt; margin-bottom: 6pt; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 0.5pt solid #777; padding: 1.5pt 3pt; vertical-align: top; }
tr { break-inside: avoid; page-break-inside: avoid; }
th { background: #e8e8e8; font-weight: bold; }
table.facts th { text-align: left; width: 46%; background: #f2f2f2; font-weight: normal; }
table.facts td { font-weight: bold; }
table.sheet-table { font-size: 6.8pt; }
table.sheet-table th { text-align: center; font-size: 6pt; padding: 1pt 1pt; }
table.sheet-table td { text-align: right; white-space: nowrap; padding: 1pt 2pt; }
table.sheet-table td.text { text-align: left; white-space: normal; }
tr.warn td { background: #fde2e2; }
.mark { color: #b00000; font-weight: bold; }
.verdict { font-size: 14pt; font-weight: bold; padding: 5pt 8pt; margin: 6pt 0;
           border: 2pt solid #000; text-align: center; }
.verdict.adequate { border-color: #1f6f2b; color: #1f6f2b; }
.verdict.short { border-color: #b00000; color: #b00000; }
.verdict.none { border-color: #777; color: #444; }
ul.warnings li { color: #b00000; }
.note { font-size: 8pt; color: #333; }
svg.supply-graph { width: 100%; height: auto; }
svg .grid { stroke: #d0d0d0; stroke-width: 0.6; }
svg .axis, svg .flow-tick, svg .pressure-tick { stroke: #000; stroke-width: 1.2; }
svg text { font-family: inherit; font-size: 11px; }
svg .axis-title { font-size: 12px; font-weight: bold; }
svg #supply-line { stroke: #1f4e9a; stroke-width: 2; }
svg .point { fill: #000; }
svg .tag { font-weight: bold; font-size: 12px; }
svg #static, svg #residual { fill: #1f4e9a; }
svg #margin { stroke-width: 7; stroke-opacity: 0.75; }
svg #margin.adequate { stroke: #1f6f2b; }
svg #margin.short { stroke: #b00000; }
@media screen { body { padding: 0.3in 0; } .sheet { border-bottom: 1px dashed #999;
                                                   margin-bottom: 0.3in; } }
)";

std::string Esc(const std::string& text) { return EscapeHtml(text); }

std::string Cell(const std::string& text, const char* cls = nullptr) {
  return cls == nullptr ? "<td>" + text + "</td>"
                        : "<td class=\"" + std::string(cls) + "\">" + text + "</td>";
}

std::string Fact(const std::string& what, const std::string& value) {
  return "<tr><th>" + what + "</th><td>" + value + "</td></tr>\n";
}

// Each sheet's heading: what it is, the project, the date and its number among the sheets
// (the summary, a graph per supply, the worksheets and the node table).
std::string Head(const ReportInput& in, const std::string& sheet, int number) {
  const size_t sheets = 3 + in.check->supplies.size();
  return "<h1>" + sheet + "</h1>\n<div class=\"head\"><span>PROJECT " + Esc(in.project->name) +
         ": " + Esc(in.project->title) + "</span><span>" + Esc(in.date) + " &nbsp; SHEET " +
         std::to_string(number) + " OF " + std::to_string(sheets) + "</span></div>\n";
}

// Marks of the reasons (R1, R2 ...) and the warnings (W1 ...) in the order of the summary's
// lists, at the nodes and elements they concern.
struct Marks {
  std::map<int, std::string> nodes, elements;
};

Marks MarksOf(const DesignCheck& check) {
  Marks marks;
  const auto mark_all = [&](const std::vector<Finding>& findings, const char* letter) {
    for (size_t i = 0; i < findings.size(); ++i) {
      const std::string mark = letter + std::to_string(i + 1);
      auto add = [&](std::map<int, std::string>& at, int key) {
        std::string& text = at[key];
        text += (text.empty() ? "" : " ") + mark;
      };
      if (findings[i].node != 0) add(marks.nodes, findings[i].node);
      if (findings[i].element != 0) add(marks.elements, findings[i].element);
    }
  };
  mark_all(check.reasons, "R");
  mark_all(check.warnings, "W");
  return marks;
}

std::string VerdictClass(const SupplyDemand& d) {
  if (!d.test) return "none";
  return d.Adequate() ? "adequate" : "short";
}

std::string VerdictClass(const DesignCheck& check) {
  if (check.verdict == VerdictKind::kAdequate) return "adequate";
  return check.reasons.empty() ? "none" : "short";
}

void SupplyFacts(const SupplyDemand& d, std::string& html) {
  html += "<h2>WATER SUPPLY AT NODE " + std::to_string(d.node) + "</h2>\n<table class=\"facts\">\n";
  if (d.test) {
    const FlowTest& t = *d.test;
    html += Fact("Flow test", Fixed(t.static_pressure, 1) + " psi static, " +
                                  Fixed(t.residual_pressure, 1) + " psi residual at " +
                                  Fixed(t.flow, 0) + " gpm");
    if (!t.location.empty()) html += Fact("Test location", Esc(t.location));
    if (!t.date.empty()) html += Fact("Test date", Esc(t.date));
  } else {
    html += Fact("Flow test", "NO WATER SUPPLY DATA");
  }
  html += Fact("Demand at the source", Fixed(d.system_flow, 1) + " gpm at " +
                                           Fixed(d.required_pressure, 2) + " psi");
  if (d.model == SupplyModel::kCurve) {
    html += Fact("Supply model", "the water supply at its test curve: the operating point");
  }
  std::string hose = Fixed(d.hose_allowance, 0) + " gpm";
  if (d.hose_inside + d.hose_outside > 0) {
    hose += " (" + Fixed(d.hose_inside, 0) + " inside, " + Fixed(d.hose_outside, 0) + " outside)";
  }
  html += Fact("Hose allowance", hose);
  html += Fact("Total demand", Fixed(d.total_flow, 1) + " gpm at " +
                                   Fixed(d.required_pressure, 2) + " psi");
  if (d.test) {
    html += Fact("Available pressure at " + Fixed(d.total_flow, 1) + " gpm",
                 Fixed(d.available_pressure, 2) + " psi");
    html += Fact("Safety margin", MarginText(d));
  }
  html += "</table>\n<p class=\"verdict " + VerdictClass(d) + "\">" + Verdict(d) + "</p>\n";
}

// The design basis and the open sprinklers against it.
void DesignFacts(const DesignCheck& check, std::string& html) {
  const DesignBasis& b = check.basis;
  html += "<h2>DESIGN BASIS</h2>\n<table class=\"facts\">\n";
  if (!b.hazard.empty()) html += Fact("Hazard", Esc(b.hazard));
  if (!b.occupancy.empty()) html += Fact("Occupancy", Esc(b.occupancy));
  if (b.system != SystemType::kNotGiven) html += Fact("System", SystemName(b.system));
  if (b.Given()) {
    html += Fact("Design density", Fixed(b.density, 2) + " gpm/sq ft");
    html += Fact("Design area", Plain(b.area) + " sq ft");
    html += Fact("Coverage per sprinkler",
                 b.coverage > 0 ? Plain(b.coverage) + " sq ft" : "each sprinkler's own");
  } else {
    html += Fact("Density and area", "NO DESIGN BASIS GIVEN: the supply is checked only");
  }
  html += Fact("Least sprinkler pressure", Plain(b.min_pressure) + " psi");
  html += Fact("Hose demand", Fixed(b.hose_inside, 0) + " gpm inside, " +
                                  Fixed(b.hose_outside, 0) + " gpm outside");
  html += Fact("Cushion (safety margin asked)", Upper(CushionText(b.cushion)));
  html += Fact("Flow test valid for", std::to_string(b.test_max_age) + " months");
  if (b.Given()) {
    std::string open = std::to_string(check.sprinklers.size());
    open += check.sprinklers_needed > 0
                ? " (" + std::to_string(check.sprinklers_needed) + " needed for the design area)"
                : " (covering " + Plain(check.covered_area) + " of " + Plain(b.area) + " sq ft)";
    html += Fact("Open sprinklers", open);
    html += Fact("Flow of the open sprinklers", Fixed(check.open_flow, 1) + " gpm (" +
                                                    Fixed(RoundedUp(check.area_flow), 2) +
                                                    " gpm needed: density &times; area)");
  } else {
    html += Fact("Open sprinklers", std::to_string(check.sprinklers.size()) + ", flowing " +
                                        Fixed(check.open_flow, 1) + " gpm in all");
  }
  html += "</table>\n";
}

// A list of findings, each with its mark: R1 ... for the reasons, W1 ... for the warnings.
void FindingList(const char* heading, const char* id, const char* letter,
                 const std::vector<Finding>& findings, std::string& html) {
  if (findings.empty()) return;
  html += "<h2>" + std::string(heading) + "</h2>\n<ul class=\"warnings\" id=\"" + id + "\">\n";
  for (size_t i = 0; i < findings.size(); ++i) {
    html += "<li><span class=\"mark\">" + std::string(letter) + std::to_string(i + 1) +
            "</span> " + Esc(findings[i].text) + "</li>\n";
  }
  html += "</ul>\n";
}

// The verdict, and under it its reasons and the warnings, numbered as they are marked.
void VerdictFacts(const DesignCheck& check, std::string& html) {
  html += "<p class=\"verdict " + VerdictClass(check) + "\" id=\"verdict\">" + check.Headline() +
          "</p>\n";
  FindingList("REASONS", "reasons", "R", check.reasons, html);
  FindingList("WARNINGS", "warnings", "W", check.warnings, html);
}

void SummarySheet(const ReportInput& in, std::string& html) {
  const Project& p = *in.project;
  const ResultsFile& r = *in.results;
  const DesignCheck& check = *in.check;
  html += "<section class=\"sheet\" id=\"summary\">\n";
  html += Head(in, "HYDRAULIC CALCULATION &mdash; SUMMARY SHEET", 1);
  html += "<table class=\"facts\">\n";
  html += Fact("Project", Esc(p.name));
  html += Fact("Title", Esc(p.title));
  const std::pair<const char*, const std::string*> parties[] = {
      {"Location", &p.parties.location},   {"Owner", &p.parties.owner},
      {"Building", &p.parties.building},   {"Designer", &p.parties.designer},
      {"Contractor", &p.parties.contractor}, {"Authority having jurisdiction", &p.parties.authority}};
  for (const auto& [what, value] : parties) {
    if (!value->empty()) html += Fact(what, Esc(*value));
  }
  html += Fact("Date", Esc(in.date));
  const bool design = r.header.calc_mode == 1;
  bool curve = false;
  for (const SupplyDemand& d : check.supplies) curve = curve || d.model == SupplyModel::kCurve;
  html += Fact("Calculation", design ? "Design-node calculation: the source pressure the design "
                                       "sprinkler needs"
                              : curve ? "Plain calculation with the water supply at its test "
                                        "curve: the operating point"
                                      : "Plain calculation from the supply pressure");
  if (design) {
    float design_k = 0;
    for (const SprinklerLine& s : r.sprinklers) {
      if (s.node == r.header.design_node) design_k = s.k_factor;
    }
    html += Fact("Design node", std::to_string(static_cast<int>(std::lround(r.header.design_node))) +
                                    " at " + Fixed(r.header.design_pressure, 2) + " psi, K " +
                                    Fixed(design_k, 2));
  }
  const FlowImbalance imbalance = LargestFlowImbalance(r);
  if (imbalance.node != 0) {
    html += Fact("Largest flow imbalance at a node",
                 Fixed(std::fabs(imbalance.gpm), 3) + " gpm at node " +
                     std::to_string(imbalance.node));
  }
  html += Fact("Convergence", "largest head correction of the last iteration " +
                                  Fixed(r.header.maximum_imbalance, 4) + " psi (allowed " +
                                  Fixed(r.header.allowable_imbalance == 0
                                            ? 0.25f
                                            : r.header.allowable_imbalance,
                                        4) +
                                  " psi)");
  html += "</table>\n";
  // The verdict stands first: a design that fails must not be missed.
  VerdictFacts(check, html);
  DesignFacts(check, html);
  for (const SupplyDemand& d : check.supplies) SupplyFacts(d, html);
  if (!in.outcome.empty()) {
    html += "<h2>THE CALCULATION</h2>\n<p>";
    for (size_t i = 0; i < in.outcome.size(); ++i) html += (i ? " " : "") + Esc(in.outcome[i]);
    html += "</p>\n";
  }
  html += "</section>\n";
}

void GraphSheet(const ReportInput& in, size_t index, std::string& html) {
  const SupplyDemand& d = in.check->supplies[index];
  html += "<section class=\"sheet graph\" id=\"graph-" + std::to_string(d.node) + "\">\n";
  html += Head(in, "WATER SUPPLY GRAPH &mdash; SUPPLY NODE " + std::to_string(d.node),
               static_cast<int>(index) + 2);
  html += SupplyGraphSvg(d);
  html += "<table class=\"facts\">\n";
  if (d.test) {
    html += Fact("S &nbsp; Static point", "0 gpm at " + Fixed(d.test->static_pressure, 1) + " psi");
    html += Fact("R &nbsp; Residual point", Fixed(d.test->flow, 0) + " gpm at " +
                                                Fixed(d.test->residual_pressure, 1) + " psi");
    html += Fact("Supply line reaches 0 psi at", Fixed(FlowAtZeroPressure(*d.test), 0) + " gpm");
  } else {
    html += Fact("Water supply", "NO WATER SUPPLY DATA: only the demand is drawn");
  }
  html += Fact("D &nbsp; System demand", Fixed(d.system_flow, 1) + " gpm at " +
                                             Fixed(d.required_pressure, 2) + " psi");
  html += Fact("H &nbsp; Demand with hose allowance", Fixed(d.total_flow, 1) + " gpm at " +
                                                          Fixed(d.required_pressure, 2) + " psi");
  if (d.test) {
    html += Fact("A &nbsp; Available at the total demand", Fixed(d.total_flow, 1) + " gpm at " +
                                                               Fixed(d.available_pressure, 2) +
                                                               " psi");
    html += Fact("Safety margin (the bar from H to A)", MarginText(d));
  }
  html += "</table>\n<p class=\"verdict " + VerdictClass(d) + "\">" + Verdict(d) + "</p>\n";
  html += "</section>\n";
}

std::string Or(float value, int decimals) { return value != 0 ? Fixed(value, decimals) : ""; }

std::string FittingsText(const Project& project, int element) {
  if (element < 1 || element > static_cast<int>(project.elements.size())) return "";
  std::string text;
  for (const FittingCount& f : project.elements[static_cast<size_t>(element - 1)].fittings) {
    if (f.count == 0) continue;
    text += (text.empty() ? "" : ", ") + std::to_string(f.count) + " " +
            std::string(FittingName(f.fitting));
  }
  return text;
}

void Worksheets(const ReportInput& in, const Marks& marks, std::string& html) {
  const std::map<int, NodeResult> nodes = NodeResults(*in.results, in.project);
  html += "<section class=\"sheet\" id=\"worksheets\">\n";
  html += Head(in, "HYDRAULIC CALCULATION &mdash; WORKSHEETS",
               static_cast<int>(in.check->supplies.size()) + 2);
  html += "<table class=\"sheet-table worksheet\">\n<thead><tr>"
          "<th>ELEM</th><th>FROM NODE</th><th>TO NODE</th><th>FLOW GPM</th>"
          "<th>NOMINAL IN</th><th>INSIDE DIA IN</th><th>PIPE FT</th><th>FITTINGS</th>"
          "<th>FITTINGS FT</th><th>TOTAL FT</th><th>C</th><th>LOSS PSI/FT</th>"
          "<th>FRICTION PSI</th><th>ELEV PSI</th><th>P FROM PSI</th><th>P TO PSI</th>"
          "<th>VEL FT/S</th><th>NOTE</th></tr></thead>\n<tbody>\n";
  for (const PipeResult& e : PipeResults(*in.results, *in.project)) {
    const auto mark = marks.elements.find(e.element);
    const bool warned = mark != marks.elements.end();
    const NodeResult& from = nodes.at(e.from);
    const NodeResult& to = nodes.at(e.to);
    html += warned ? "<tr class=\"warn\">" : "<tr>";
    html += Cell(std::to_string(e.element)) + Cell(std::to_string(e.from)) +
            Cell(std::to_string(e.to)) + Cell(Fixed(e.flow, 1));
    if (e.kind == ElementKind::kPipe) {
      const std::string fittings = FittingsText(*in.project, e.element);
      std::string nominal = e.nominal != 0 ? Plain(e.nominal) : "&mdash;";
      if (e.schedule != 0) nominal += " S" + std::to_string(e.schedule);
      html += Cell(nominal) + Cell(Fixed(e.diameter, 3)) + Cell(Fixed(e.length, 1)) +
              Cell(fittings.empty() ? "&mdash;" : Esc(fittings), "text") +
              Cell(e.fittings_length != 0 ? Fixed(e.fittings_length, 1) : "&mdash;") +
              Cell(Fixed(e.equivalent_length, 1)) + Cell(std::to_string(e.c_factor)) +
              Cell(Fixed(e.loss_per_foot, 4)) + Cell(Fixed(e.friction_loss, 2));
    } else {
      const char* kind = e.kind == ElementKind::kPump    ? "FIRE PUMP"
                         : e.kind == ElementKind::kMeter ? "METER"
                                                         : "WATER SUPPLY CURVE (FLOW TEST)";
      html += "<td class=\"text\" colspan=\"9\">" + std::string(kind) + "</td>";
    }
    html += Cell(Fixed(ElevationHead(from, to), 2)) + Cell(Fixed(from.pressure, 2)) +
            Cell(Fixed(to.pressure, 2)) +
            Cell(e.kind == ElementKind::kPipe ? Fixed(e.velocity, 2) : "");
    html += Cell(warned ? "<span class=\"mark\">" + mark->second + "</span>" : "", "text");
    html += "</tr>\n";
  }
  html += "</tbody>\n</table>\n<p class=\"note\">Flow runs from the first node to the second. "
          "Nominal size in inches with its steel schedule (S40, S10). Total length: the pipe and "
          "the length of pipe equivalent to its fittings; friction loss by Hazen-Williams at the "
          "pipe's own C-factor over the total length. Elevation head: the pressure lost rising "
          "from the first node to the second (negative: gained). &mdash; where the project does "
          "not give it.</p>\n";
  html += "</section>\n";
}

void NodeSheet(const ReportInput& in, const Marks& marks, std::string& html) {
  std::map<int, const SprinklerCheck*> sprinklers;
  for (const SprinklerCheck& s : in.check->sprinklers) sprinklers[s.node] = &s;
  html += "<section class=\"sheet\" id=\"nodes\">\n";
  html += Head(in, "HYDRAULIC CALCULATION &mdash; NODES",
               static_cast<int>(in.check->supplies.size()) + 3);
  html += "<table class=\"sheet-table nodes\">\n<thead><tr><th>NODE</th><th>ROLE</th>"
          "<th>ELEVATION FT</th><th>PRESSURE PSI</th><th>SPRINKLER K</th>"
          "<th>DISCHARGE GPM</th><th>NEEDED GPM</th><th>NEEDED PSI</th><th>OUTFLOW GPM</th>"
          "<th>NOTE</th></tr></thead>\n<tbody>\n";
  for (const auto& [number, node] : NodeResults(*in.results, in.project)) {
    const auto mark = marks.nodes.find(number);
    const bool warned = mark != marks.nodes.end();
    const auto sprinkler = sprinklers.find(number);
    std::string needed_flow, needed_pressure;
    if (sprinkler != sprinklers.end()) {
      needed_flow = Or(static_cast<float>(RoundedUp(sprinkler->second->required.flow)), 2);
      needed_pressure = Fixed(RoundedUp(sprinkler->second->required.pressure), 2);
    }
    html += warned ? "<tr class=\"warn\">" : "<tr>";
    html += Cell(std::to_string(number)) + Cell(node.role, "text") +
            Cell(Fixed(node.elevation, 2)) + Cell(Fixed(node.pressure, 2)) +
            Cell(Or(node.k_factor, 2)) + Cell(Or(node.sprinkler, 2)) + Cell(needed_flow) +
            Cell(needed_pressure) + Cell(Or(node.outflow, 2));
    html += Cell(warned ? "<span class=\"mark\">" + mark->second + "</span>" : "", "text");
    html += "</tr>\n";
  }
  html += "</tbody>\n</table>\n";
  html += "</section>\n";
}

}  // namespace

std::string EscapeHtml(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ReportFileName(const Project& project) {
  return project.name + ".html";
}

std::string ReportPage(const ReportInput& in) {
  const Marks marks = MarksOf(*in.check);
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<title>" + Esc(in.project->name) + " &mdash; hydraulic calculation</title>\n";
  html += "<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  SummarySheet(in, html);
  for (size_t i = 0; i < in.check->supplies.size(); ++i) GraphSheet(in, i, html);
  Worksheets(in, marks, html);
  NodeSheet(in, marks, html);
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace vork::menu
