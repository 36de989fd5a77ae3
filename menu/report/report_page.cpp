// Writing the report page: its sheets as HTML tables, the graphs as inline SVG.
#include "menu/report/report_page.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "menu/common/own_thread.h"
#include "menu/project/fittings.h"
#include "menu/results/flow_imbalance.h"
#include "menu/handoff/handoff_files.h"
#include "menu/report/area_search_report.h"
#include "menu/area_search/design_areas.h"
#include "menu/report/network_diagram.h"
#include "menu/results/node_results.h"
#include "menu/project/pipe_law.h"
#include "menu/results/pipe_results.h"
#include "menu/common/program_version.h"
#include "menu/report/report_figures.h"
#include "menu/report/sha256.h"
#include "menu/report/supply_graph.h"
#include "menu/common/text.h"
#include "menu/report/worksheet_paths.h"

namespace vork::menu {
namespace {

// The sheets are laid out for the narrower of Letter and A4 (8.27 in) with half-inch margins
// at the sides, and each starts on a page of its own. Every printed page, a long table's
// continuation included, carries the project, its sheet number among all the pages, the date
// and the program in the page's margins (the page rules of PageRules). Colours print as they
// are; every warning reads in black and white too (its mark, a bar at its row's edge).
constexpr char kStyle[] = R"(
@page { margin: 0.62in 0.5in 0.55in 0.5in; }
* { box-sizing: border-box; }
html { font-family: "DejaVu Sans", "Liberation Sans", Arial, Helvetica, sans-serif;
       font-size: 9.5pt; color: #000; background: #fff;
       print-color-adjust: exact; -webkit-print-color-adjust: exact; }
body { margin: 0 auto; width: 7.2in; }
.sheet { break-after: page; page-break-after: always; padding-top: 0.02in; }
.sheet:last-child { break-after: auto; page-break-after: auto; }
h1 { font-size: 13pt; margin: 0 0 2pt 0; border-bottom: 1.5pt solid #000; }
h2 { font-size: 10pt; margin: 7pt 0 2pt 0; }
.head { display: flex; justify-content: space-between; font-size: 8.5pt; margin-bottom: 6pt; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 0.5pt solid #777; padding: 1.5pt 3pt; vertical-align: top; }
tr { break-inside: avoid; page-break-inside: avoid; }
th { background: #e8e8e8; font-weight: bold; }
table.facts { font-size: 8.5pt; }
table.facts th, table.facts td { padding: 1pt 3pt; }
table.facts th { text-align: left; width: 46%; background: #f2f2f2; font-weight: normal; }
table.facts td { font-weight: bold; }
table.sheet-table { font-size: 6.6pt; }
table.sheet-table th { text-align: center; font-size: 5.8pt; padding: 1pt 1pt; }
table.sheet-table td { text-align: right; white-space: nowrap; padding: 1pt 1.5pt; }
table.sheet-table td.text { text-align: left; white-space: normal; }
table.sheet-table tr.path th { text-align: left; background: #d8d8d8; font-size: 6.6pt; }
table.sheet-table tr.path-end td { border-top: 1pt solid #000; font-weight: bold; }
tr.warn td { background: #fde2e2; }
tr.warn td:first-child { border-left: 2.5pt solid #000; }
.mark { color: #b00000; font-weight: bold; }
.verdict { font-size: 13pt; font-weight: bold; padding: 3pt 8pt; margin: 5pt 0;
           border: 2pt solid #000; text-align: center; }
.verdict.adequate { border-color: #1f6f2b; color: #1f6f2b; }
.verdict.short { border-color: #b00000; color: #b00000; border-style: double; border-width: 4pt; }
.verdict.none { border-color: #777; color: #444; border-style: dashed; }
ul.warnings li { color: #b00000; }
.note { font-size: 8pt; color: #333; }
code.hash { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: 7pt;
            overflow-wrap: anywhere; }
pre.description { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: 6.2pt;
                  line-height: 1.2; margin: 0; white-space: pre-wrap; overflow-wrap: anywhere;
                  column-count: 3; column-gap: 10pt; column-rule: 0.5pt solid #bbb; }
svg.supply-graph { width: 100%; height: auto; }
svg .grid { stroke: #d0d0d0; stroke-width: 0.6; }
svg .axis, svg .flow-tick, svg .pressure-tick { stroke: #000; stroke-width: 1.2; }
svg text { font-family: inherit; font-size: 11px; }
svg .axis-title { font-size: 12px; font-weight: bold; }
svg #supply-line { stroke: #1f4e9a; stroke-width: 2; fill: none; }
svg .pump-line { stroke: #7a4a00; stroke-width: 1.6; stroke-dasharray: 6 3; fill: none; }
svg .combined-line { stroke: #000; stroke-width: 2.2; fill: none; }
svg .cushion { fill: #1f4e9a; fill-opacity: 0.14; stroke: none; }
svg .point { fill: #000; }
svg .tag { font-weight: bold; font-size: 12px; }
svg .note-text { font-size: 10px; }
svg #static, svg #residual { fill: #1f4e9a; }
svg #margin { stroke-width: 7; stroke-opacity: 0.75; }
svg #margin.adequate { stroke: #1f6f2b; }
svg #margin.short { stroke: #b00000; }
svg.diagram { display: block; margin: 0 auto; }
svg.diagram .frame { fill: none; stroke: #999; stroke-width: 0.5; }
svg.diagram .run { stroke: #333; stroke-width: 0.8; fill: none; }
svg.diagram .run.device { stroke-dasharray: 3 1.5; stroke-width: 1.2; }
svg.diagram .arrow { fill: #000; }
svg.diagram .node { fill: #fff; stroke: #000; stroke-width: 0.7; }
svg.diagram rect.node, svg.diagram rect.sprinkler { fill: #000; }
svg.diagram .sprinkler { stroke: #000; stroke-width: 0.6; }
svg.diagram .sprinkler.ample { fill: #2e8b3a; }
svg.diagram .sprinkler.near { fill: #e0a000; }
svg.diagram .sprinkler.short { fill: #c00000; }
svg.diagram .sprinkler.plain { fill: #000; }
svg.diagram .short-cross { stroke: #c00000; stroke-width: 0.9; }
svg.diagram text { font-size: 6px; paint-order: stroke; stroke: #fff; stroke-width: 1.6px;
                   stroke-linejoin: round; }
svg.diagram text .number { font-weight: bold; }
svg.diagram text.flow-label { fill: #1f3f7a; }
.legend { font-size: 7.5pt; margin-top: 4pt; }
.swatch { display: inline-block; width: 7pt; height: 7pt; border: 0.6pt solid #000;
          border-radius: 50%; vertical-align: -1pt; }
.swatch.ample { background: #2e8b3a; } .swatch.near { background: #e0a000; }
.swatch.short { background: #c00000; } .swatch.node { background: #fff; }
.swatch.source { background: #000; border-radius: 0; }
@media screen { body { padding: 0.3in 0; } .sheet { border-bottom: 1px dashed #999;
                                                   margin-bottom: 0.3in; } }
)";

// A text as a CSS string: quotes and backslashes escaped, everything beyond ASCII and every
// control character by its code, so that no project text can end the string.
std::string CssString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A UTF-8 sequence to its code point; a byte that starts none stands for U+FFFD.
    const int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    unsigned long code = length == 0 ? 0xFFFD : length == 1 ? c : c & (0x7F >> length);
    bool whole = length != 0 && i + static_cast<size_t>(length) <= text.size();
    for (int k = 1; whole && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      whole = (next & 0xC0) == 0x80;
      code = code << 6 | (next & 0x3F);
    }
    if (!whole) code = 0xFFFD;
    out += Format("\\%lX ", code);
    i += whole ? static_cast<size_t>(length) : 1;
  }
  return out + "\"";
}

std::string Esc(const std::string& text) { return EscapeHtml(text); }

std::string Cell(const std::string& text, const char* cls = nullptr) {
  return cls == nullptr ? "<td>" + text + "</td>"
                        : "<td class=\"" + std::string(cls) + "\">" + text + "</td>";
}

std::string Fact(const std::string& what, const std::string& value) {
  return "<tr><th>" + what + "</th><td>" + value + "</td></tr>\n";
}

// The program and its version, as the build names them.
std::string ProgramText() { return std::string(ProgramName()) + " " + ProgramVersion(); }

std::string ProjectLine(const Project& p) { return "PROJECT " + p.name + ": " + p.title; }

// The page rules: the margins of every printed page name the project, the sheet among all the
// pages, the date and the program.
std::string PageRules(const ReportInput& in) {
  const std::string box = "font-family: \"DejaVu Sans\", \"Liberation Sans\", Arial, sans-serif; "
                          "font-size: 7.5pt; ";
  return "@page {\n"
         "  @top-left { content: " + CssString(ProjectLine(*in.project)) + "; " + box +
         "font-weight: bold; vertical-align: bottom; padding-bottom: 4pt; }\n"
         "  @top-right { content: \"SHEET \" counter(page) \" OF \" counter(pages); " + box +
         "font-weight: bold; vertical-align: bottom; padding-bottom: 4pt; }\n"
         "  @bottom-left { content: " + CssString("CALCULATED " + in.date) + "; " + box +
         "vertical-align: top; padding-top: 4pt; }\n"
         "  @bottom-right { content: " + CssString(ProgramText()) + "; " + box +
         "vertical-align: top; padding-top: 4pt; }\n}\n";
}

// Each sheet's heading: what it is, and on the screen, where the page's margins do not show,
// the project, the date and the program.
std::string Head(const ReportInput& in, const std::string& sheet) {
  return "<h1>" + sheet + "</h1>\n<div class=\"head\"><span>" + Esc(ProjectLine(*in.project)) +
         "</span><span>" + Esc(in.date) + " &nbsp; " + Esc(ProgramText()) + "</span></div>\n";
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

// Each figure once: the calculated pressure at the source as every sheet prints a node's
// pressure, the check's own figures to the hundredth on the safe side, said so.
void SupplyFacts(const SupplyDemand& d, double calculated_pressure, std::string& html) {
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
  html += Fact("Demand at the source", FlowText(d.system_flow) + " gpm at " +
                                           PressureText(calculated_pressure) + " psi");
  html += Fact("Pressure required (rounded up to the hundredth)",
               Fixed(d.required_pressure, 2) + " psi");
  if (d.model == SupplyModel::kCurve) {
    html += Fact("Supply model", "the water supply at its test curve: the operating point");
  }
  std::string hose = Fixed(d.hose_allowance, 0) + " gpm";
  if (d.hose_inside + d.hose_outside > 0) {
    hose += " (" + Fixed(d.hose_inside, 0) + " inside, " + Fixed(d.hose_outside, 0) + " outside)";
  }
  html += Fact("Hose allowance", hose);
  html += Fact("Total demand", FlowText(d.total_flow) + " gpm at " +
                                   Fixed(d.required_pressure, 2) + " psi");
  if (d.test) {
    html += Fact("Available pressure at " + FlowText(d.total_flow) +
                     " gpm (rounded down to the hundredth)",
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
    html += Fact("Flow of the open sprinklers", FlowText(check.open_flow) + " gpm (" +
                                                    Fixed(RoundedUp(check.area_flow), 2) +
                                                    " gpm needed: density &times; area)");
  } else {
    html += Fact("Open sprinklers", std::to_string(check.sprinklers.size()) + ", flowing " +
                                        FlowText(check.open_flow) + " gpm in all");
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

void SummarySheet(const ReportInput& in, const std::string& description_hash, std::string& html) {
  const Project& p = *in.project;
  const ResultsFile& r = *in.results;
  const DesignCheck& check = *in.check;
  html += "<section class=\"sheet\" id=\"summary\">\n";
  html += Head(in, "HYDRAULIC CALCULATION &mdash; SUMMARY SHEET");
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
  html += Fact("Program", Esc(ProgramText()));
  html += Fact("Project description (repeated in the appendix)",
               "SHA-256 <code class=\"hash\" id=\"description-sha256\">" +
                   description_hash + "</code>");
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
                                    " at " + PressureText(r.header.design_pressure) +
                                    " psi, K " + KFactorText(design_k));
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
  if (in.area_search) {
    const AreaSearch& search = *in.area_search;
    html += "<table class=\"facts\">\n" +
            Fact("Design area found by search",
                 "the most demanding of " + std::to_string(search.tried) + " places tried on " +
                     std::to_string(search.branch_lines) + " branch lines: nodes " +
                     NodeRuns(search.chosen().sprinklers) +
                     " (see the sheet DESIGN AREA SEARCH)") +
            "</table>\n";
  }
  const auto node_table = NodeTable(in);
  const std::map<int, NodeResult>& nodes = *node_table;
  for (const SupplyDemand& d : check.supplies) {
    const auto at = nodes.find(d.node);
    SupplyFacts(d, at != nodes.end() ? at->second.pressure : d.required_pressure, html);
  }
  if (!in.outcome.empty()) {
    html += "<h2>THE CALCULATION</h2>\n<p>";
    for (size_t i = 0; i < in.outcome.size(); ++i) html += (i ? " " : "") + Esc(in.outcome[i]);
    html += "</p>\n";
  }
  html += "</section>\n";
}

// The fire pumps the supply at `supply` feeds, with the calculated flow and boost of each: with
// one supply every pump; with more, each pump to the supply whose water reaches its suction
// without passing a pump.
std::vector<GraphPump> PumpsOf(const ReportInput& in, int supply) {
  const Project& p = *in.project;
  std::vector<GraphPump> pumps;
  if (p.pumps.empty()) return pumps;
  const auto node_table = NodeTable(in);
  const std::map<int, NodeResult>& nodes = *node_table;
  std::map<int, float> flows;
  const auto pipe_table = PipeTable(in);
  for (const PipeResult& e : *pipe_table) flows[e.element] = e.flow;
  std::set<int> reached;
  if (p.supplies.size() > 1) {
    std::vector<int> todo = {supply};
    reached.insert(supply);
    for (size_t k = 0; k < todo.size(); ++k) {
      for (const ProjectElement& e : p.elements) {
        if (e.kind == ElementKind::kPump) continue;
        const int other = e.from == todo[k] ? e.to : e.to == todo[k] ? e.from : 0;
        if (other != 0 && reached.insert(other).second) todo.push_back(other);
      }
    }
  }
  const auto head = [&](int node) {
    const auto n = nodes.find(node);
    return n == nodes.end() ? 0.0 : n->second.pressure + n->second.elevation * kPsiPerFoot;
  };
  for (size_t i = 0; i < p.elements.size(); ++i) {
    const ProjectElement& e = p.elements[i];
    if (e.kind != ElementKind::kPump || e.device < 1 ||
        e.device > static_cast<int>(p.pumps.size())) {
      continue;
    }
    if (p.supplies.size() > 1 && reached.count(e.from) == 0) continue;
    GraphPump g;
    g.pump = p.pumps[static_cast<size_t>(e.device - 1)];
    g.number = e.device;
    g.suction = e.from;
    g.discharge = e.to;
    g.flow = flows[static_cast<int>(i + 1)];
    g.boost = static_cast<float>(head(e.to) - head(e.from));
    const auto at = nodes.find(e.to);
    g.discharge_pressure = at == nodes.end() ? 0.0f : at->second.pressure;
    pumps.push_back(g);
  }
  return pumps;
}

void GraphSheet(const ReportInput& in, size_t index, std::string& html) {
  const SupplyDemand& d = in.check->supplies[index];
  const std::vector<GraphPump> pumps = PumpsOf(in, d.node);
  html += "<section class=\"sheet graph\" id=\"graph-" + std::to_string(d.node) + "\">\n";
  html += Head(in, "WATER SUPPLY GRAPH &mdash; SUPPLY NODE " + std::to_string(d.node));
  html += DrawSupplyGraph(d, in.check->basis.cushion, pumps).svg;
  html += "<table class=\"facts\">\n";
  if (d.test) {
    html += Fact("S &nbsp; Static point", "0 gpm at " + Fixed(d.test->static_pressure, 1) + " psi");
    html += Fact("R &nbsp; Residual point", Fixed(d.test->flow, 0) + " gpm at " +
                                                Fixed(d.test->residual_pressure, 1) + " psi");
    html += Fact("Supply line (blue) reaches 0 psi at",
                 Fixed(FlowAtZeroPressure(*d.test), 0) + " gpm");
    if (in.check->basis.cushion.kind != Cushion::Kind::kNone) {
      html += Fact("Cushion (the band under the supply line)",
                   Upper(CushionText(in.check->basis.cushion)));
    }
  } else {
    html += Fact("Water supply", "NO WATER SUPPLY DATA: only the demand is drawn");
  }
  html += Fact("D &nbsp; System demand", FlowText(d.system_flow) + " gpm at " +
                                             Fixed(d.required_pressure, 2) + " psi");
  html += Fact("H &nbsp; Demand with hose allowance", FlowText(d.total_flow) + " gpm at " +
                                                          Fixed(d.required_pressure, 2) + " psi");
  if (d.test) {
    html += Fact("A &nbsp; Available at the total demand", FlowText(d.total_flow) + " gpm at " +
                                                               Fixed(d.available_pressure, 2) +
                                                               " psi");
    html += Fact("Safety margin (the bar from H to A)", MarginText(d));
  }
  html += "</table>\n";
  for (const GraphPump& p : pumps) {
    const std::string n = pumps.size() > 1 ? std::to_string(p.number) : "";
    html += "<h2>FIRE PUMP " + std::to_string(p.number) + ": SUCTION NODE " +
            std::to_string(p.suction) + ", DISCHARGE NODE " + std::to_string(p.discharge) +
            "</h2>\n<table class=\"facts pump\">\n";
    html += Fact("C" + n + " &nbsp; Churn (no flow)", "0 gpm at " + Plain(p.pump.churn_pressure) +
                                                          " psi boost");
    html += Fact("P" + n + " &nbsp; Rated point", Plain(p.pump.rated_flow) + " gpm at " +
                                                      Plain(p.pump.rated_pressure) + " psi boost");
    html += Fact("150" + (n.empty() ? "" : "/" + n) + " &nbsp; 150 percent of rated flow",
                 Fixed(p.FlowAtPercent(150), 0) + " gpm at " +
                     Fixed(p.BoostAt(p.FlowAtPercent(150)), 1) + " psi boost (" +
                     Fixed(100 * p.BoostAt(p.FlowAtPercent(150)) / p.pump.rated_pressure, 0) +
                     " percent of rated pressure)");
    html += Fact("Pump curve (brown, dashed)", "the boost on the straight characteristic "
                                               "through churn and rated point");
    if (d.test) {
      html += Fact("Supply and pump (black)", "the supply line's pressure and the boost at each "
                                              "flow, before the suction pipe's loss");
    }
    html += Fact("B" + n + " &nbsp; At the pump, as calculated",
                 FlowText(p.flow) + " gpm, boost " + PressureText(p.boost) + " psi, " +
                     PressureText(p.discharge_pressure) + " psi at the discharge");
    html += "</table>\n";
  }
  html += "<p class=\"verdict " + VerdictClass(d) + "\">" + Verdict(d) + "</p>\n";
  html += "</section>\n";
}

std::string Or(float value, int decimals) { return value != 0 ? Fixed(value, decimals) : ""; }

std::string MarkCell(const std::map<int, std::string>& marks, int key, const std::string& more) {
  const auto mark = marks.find(key);
  std::string text = mark == marks.end() ? "" : "<span class=\"mark\">" + mark->second + "</span>";
  if (!more.empty()) text += (text.empty() ? "" : " ") + more;
  return Cell(text, "text");
}

// "2E 10.0, T 10.0": each kind of fitting by its count and abbreviation, and the feet of pipe
// they stand for together.
std::string FittingsText(const Project& project, const PipeResult& e) {
  if (e.element < 1 || e.element > static_cast<int>(project.elements.size())) return "";
  const ProjectElement& pipe = project.elements[static_cast<size_t>(e.element - 1)];
  std::string text;
  for (const FittingCount& f : pipe.fittings) {
    if (f.count == 0) continue;
    const std::optional<double> feet =
        FittingsLength({f}, pipe.nominal, pipe.diameter, pipe.c_factor);
    text += (text.empty() ? "" : ", ") + (f.count > 1 ? std::to_string(f.count) : "") +
            std::string(FittingAbbreviation(f.fitting)) +
            (feet ? " " + LengthText(*feet) : "");
  }
  return text;
}

std::string PathHeading(const WorksheetPath& path, size_t number) {
  const WorksheetStep& first = path.steps.front();
  std::string text = "PATH " + std::to_string(number) + ": ";
  switch (path.kind) {
    case WorksheetPath::Kind::kDesign:
      text += "FROM THE DESIGN SPRINKLER AT NODE " + std::to_string(first.from);
      break;
    case WorksheetPath::Kind::kBranch:
      text += "BRANCH FROM NODE " + std::to_string(first.from);
      break;
    case WorksheetPath::Kind::kLoop:
      return text + "LOOP CLOSED BY ELEMENT " + std::to_string(first.element.element) + ", NODE " +
             std::to_string(first.from) + " TO NODE " + std::to_string(path.end) +
             ": THE PRESSURE AT NODE " + std::to_string(path.end) + " BY THIS WAY AND BY ITS OWN";
  }
  return text + (path.at_source ? " BACK TO THE SOURCE AT NODE " : " TO WHERE IT JOINS AT NODE ") +
         std::to_string(path.end);
}

constexpr int kWorksheetColumns = 19;

void WorksheetRow(const ReportInput& in, const Marks& marks, const WorksheetStep& s,
                  std::string& html) {
  const PipeResult& e = s.element;
  const bool warned = marks.elements.count(e.element) != 0;
  html += warned ? "<tr class=\"step warn\">" : "<tr class=\"step\">";
  html += Cell(std::to_string(s.from)) + Cell(std::to_string(s.to)) +
          Cell(std::to_string(e.element)) + Cell(s.k_factor != 0 ? KFactorText(s.k_factor) : "") +
          Cell(FlowText(s.added_flow)) + Cell(FlowText(s.flow));
  std::string note;
  if (e.kind == ElementKind::kPipe || e.kind == ElementKind::kSupplyCurve) {
    const std::string fittings = e.kind == ElementKind::kPipe ? FittingsText(*in.project, e) : "";
    std::string nominal = e.nominal != 0 ? Plain(e.nominal) : "&mdash;";
    if (e.schedule != 0) nominal += " S" + std::to_string(e.schedule);
    html += Cell(nominal) + Cell(Fixed(e.diameter, 3)) +
            Cell(fittings.empty() ? "&mdash;" : Esc(fittings), "text") +
            Cell(LengthText(e.length)) +
            Cell(e.fittings_length != 0 ? LengthText(e.fittings_length) : "&mdash;") +
            Cell(LengthText(e.equivalent_length)) + Cell(std::to_string(e.c_factor)) +
            Cell(LossPerFootText(s.loss_per_foot, e.equivalent_length));
    if (e.kind == ElementKind::kSupplyCurve) note = "WATER SUPPLY CURVE (FLOW TEST)";
  } else {
    html += "<td class=\"text\" colspan=\"8\">" +
            std::string(e.kind == ElementKind::kPump ? "FIRE PUMP: THE BOOST BETWEEN ITS ENDS"
                                                     : "METER: THE LOSS BETWEEN ITS ENDS") +
            "</td>";
  }
  html += Cell(PressureText(s.start_pressure)) + Cell(PressureText(s.elevation)) +
          Cell(PressureText(s.friction)) +
          Cell(e.kind == ElementKind::kPipe ? VelocityText(e.velocity) : "");
  html += MarkCell(marks.elements, e.element, note);
  html += "</tr>\n";
}

// Rows of a sheet written in one piece at the least, and the most pieces a sheet is cut in.
constexpr size_t kWorksheetStepsPerPiece = 1500;
constexpr size_t kNodeRowsPerPiece = 2000;
constexpr size_t kMostPieces = 4;

// The worksheets as parts of the page in their order: the rows' pieces stand apart, to be
// joined once with the page.
void Worksheets(const ReportInput& in, const Marks& marks, std::vector<std::string>& parts) {
  std::string html;
  std::map<int, float> needed;
  for (const SprinklerCheck& s : in.check->sprinklers) needed[s.node] = s.required.pressure;
  const int start = DesignSprinklerOf(*in.results, needed);
  html += "<section class=\"sheet\" id=\"worksheets\">\n";
  html += Head(in, "HYDRAULIC CALCULATION &mdash; WORKSHEETS");
  html += "<table class=\"sheet-table worksheet\">\n<thead><tr>"
          "<th>NODE</th><th>TO NODE</th><th>ELEM</th><th>K</th><th>q GPM</th><th>Q GPM</th>"
          "<th>NOMINAL IN</th><th>INSIDE DIA IN</th><th>FITTINGS FT</th><th>L PIPE FT</th>"
          "<th>F FITTINGS FT</th><th>T TOTAL FT</th><th>C</th><th>Pf PSI/FT</th>"
          "<th>Pt START PSI</th><th>Pe ELEV PSI</th><th>Pf FRICTION PSI</th><th>VEL FT/S</th>"
          "<th>NOTES</th></tr></thead>\n";
  const auto node_table = NodeTable(in);
  const auto pipe_table = PipeTable(in);
  std::vector<WorksheetPath> paths =
      WorksheetPaths(in.results->header, *node_table, *pipe_table, start);
  paths.erase(std::remove_if(paths.begin(), paths.end(),
                             [](const WorksheetPath& path) { return path.steps.empty(); }),
              paths.end());
  // The paths from `first` to `last`, numbered from `number` + 1.
  const auto write_paths = [&in, &marks, &paths](size_t first, size_t last, size_t number) {
    std::string rows;
    for (size_t p = first; p < last; ++p) {
      const WorksheetPath& path = paths[p];
      rows += "<tbody class=\"path\">\n<tr class=\"path\"><th colspan=\"" +
              std::to_string(kWorksheetColumns) + "\">" + PathHeading(path, ++number) +
              "</th></tr>\n";
      for (const WorksheetStep& s : path.steps) WorksheetRow(in, marks, s, rows);
      std::string end_note =
          path.at_source ? "SOURCE" : "JOINS AT NODE " + std::to_string(path.end);
      if (path.kind == WorksheetPath::Kind::kLoop) {
        end_note = "THE PRESSURE AT NODE " + std::to_string(path.end) + " AS CALCULATED: THE " +
                   "LOOP BALANCES WITHIN " + PressureText(std::fabs(path.Balance())) + " PSI";
      }
      rows += "<tr class=\"path-end\">" + Cell(std::to_string(path.end)) +
              "<td class=\"text\" colspan=\"13\">" + end_note + "</td>" +
              Cell(PressureText(path.end_pressure)) + "<td colspan=\"4\"></td></tr>\n</tbody>\n";
    }
    return rows;
  };
  // The rows, the most of the page's work, in pieces side by side: each piece from the path
  // where its share of the steps is behind.
  size_t steps = 0;
  for (const WorksheetPath& path : paths) steps += path.steps.size();
  const std::vector<size_t> shares = EvenBounds(steps, kWorksheetStepsPerPiece, kMostPieces);
  std::vector<size_t> bounds = {0};
  size_t path = 0;
  for (size_t share = 1, behind = 0; share + 1 < shares.size(); ++share) {
    for (; path < paths.size() && behind < shares[share]; ++path) behind += paths[path].steps.size();
    bounds.push_back(path);
  }
  bounds.push_back(paths.size());
  parts.push_back(std::move(html));
  for (std::string& piece : PiecesMade(bounds, [&write_paths](size_t first, size_t last) {
         return write_paths(first, last, first);
       })) {
    parts.push_back(std::move(piece));
  }
  html = "</table>\n<p class=\"note\">Each path runs against the flow, from the design "
          "sprinkler (the most remote) back to the source, then each remaining branch from its "
          "far end to where it joins, then each element closing a loop; each row's start "
          "pressure Pt and its Pe and Pf give the next row's Pt: Pt + Pe + Pf. q is the flow "
          "joining at the row's node (its sprinkler and outflow, and the branches that join "
          "there), Q the element's flow. Pe = 0.433 psi per ft of fall (1 psi per 2.31 ft), "
          "negative where the next node stands higher. Pf is the friction loss the calculated "
          "pressures hold: the calculation iterates the flow law Q = (Pf G)^0.5405, G = "
          "C^1.85 d^4.87 / (4.52 T), so Pf = 4.52 T Q^1.8501 / (C^1.85 d^4.87) with 1.8501 = "
          "1 / 0.5405; positive against the flow, negative with it. Pf per ft is Pf / T. A pump's "
          "boost and a meter's loss are those of the calculated pressures at their ends. Nominal "
          "size in inches with its steel schedule (S40, S10); C the pipe's own C-factor. "
          "Fittings: " + FittingsLegend() + ", each with the feet of pipe it stands for (2E: "
          "two elbows, their feet together). &mdash; where the project does not give it.</p>\n";
  html += "</section>\n";
  parts.push_back(std::move(html));
}

void NodeSheet(const ReportInput& in, const Marks& marks, std::string& html) {
  std::map<int, const SprinklerCheck*> sprinklers;
  for (const SprinklerCheck& s : in.check->sprinklers) sprinklers[s.node] = &s;
  html += "<section class=\"sheet\" id=\"nodes\">\n";
  html += Head(in, "HYDRAULIC CALCULATION &mdash; NODES");
  html += "<table class=\"sheet-table nodes\">\n<thead><tr><th>NODE</th><th>ROLE</th>"
          "<th>ELEVATION FT</th><th>PRESSURE PSI</th><th>SPRINKLER K</th>"
          "<th>DISCHARGE GPM</th><th>NEEDED GPM</th><th>NEEDED PSI</th><th>OUTFLOW GPM</th>"
          "<th>NOTE</th></tr></thead>\n<tbody>\n";
  const auto node_table = NodeTable(in);
  std::vector<std::pair<int, const NodeResult*>> nodes;
  nodes.reserve(node_table->size());
  for (const auto& [number, node] : *node_table) nodes.emplace_back(number, &node);
  const auto write_rows = [&marks, &sprinklers, &nodes](size_t first, size_t last) {
    std::string rows;
    for (size_t i = first; i < last; ++i) {
      const auto& [number, row] = nodes[i];
      const NodeResult& node = *row;
      const bool warned = marks.nodes.count(number) != 0;
      const auto sprinkler = sprinklers.find(number);
      std::string needed_flow, needed_pressure;
      if (sprinkler != sprinklers.end()) {
        needed_flow = Or(static_cast<float>(RoundedUp(sprinkler->second->required.flow)), 2);
        needed_pressure = Fixed(RoundedUp(sprinkler->second->required.pressure), 2);
      }
      rows += warned ? "<tr class=\"warn\">" : "<tr>";
      rows += Cell(std::to_string(number)) + Cell(node.role, "text") +
              Cell(ElevationText(node.elevation)) + Cell(PressureText(node.pressure)) +
              Cell(node.k_factor != 0 ? KFactorText(node.k_factor) : "") +
              Cell(node.sprinkler != 0 ? FlowText(node.sprinkler) : "") + Cell(needed_flow) +
              Cell(needed_pressure) + Cell(node.outflow != 0 ? FlowText(node.outflow) : "");
      rows += MarkCell(marks.nodes, number, "");
      rows += "</tr>\n";
    }
    return rows;
  };
  html += WrittenInPieces(EvenBounds(nodes.size(), kNodeRowsPerPiece, kMostPieces), write_rows);
  html += "</tbody>\n</table>\n<p class=\"note\">Needed flow and pressure of each open "
          "sprinkler rounded up to the hundredth, as the design check states them.</p>\n";
  html += "</section>\n";
}

void DiagramSheets(const ReportInput& in, const Marks& marks, std::string& html) {
  DiagramInput input{in.project, in.results, in.check, marks.nodes, marks.elements,
                     NodeTable(in), PipeTable(in)};
  const DiagramLayout layout = LayOutDiagram(input);
  const std::string outline = in.area_search ? AreaOutlineSvg(layout, *in.area_search) : "";
  const size_t tiles = layout.tiles.size();
  for (size_t t = 0; t < tiles; ++t) {
    html += "<section class=\"sheet diagram-sheet\" id=\"diagram-" + std::to_string(t + 1) + "\">\n";
    std::string title = "NODE DIAGRAM &mdash; ";
    title += layout.plan ? "PLAN" : "SCHEMATIC";
    if (tiles > 1) title += " (PART " + std::to_string(t + 1) + " OF " + std::to_string(tiles) + ")";
    html += Head(in, title);
    html += DiagramTileSvg(layout, t, outline);
    html += "<p class=\"legend\">";
    if (layout.labelled) {
      html += "Each node with its number (<b>bold</b>, its marks R and W beside it) and its "
              "pressure in psi; each element with its flow in gpm, the arrow the way the water "
              "runs (dashed: a pump, a meter or the test curve). ";
    }
    html += "<span class=\"swatch source\"></span> source &nbsp; "
            "<span class=\"swatch ample\"></span> open sprinkler, 10 percent or more over the "
            "pressure it needs &nbsp; <span class=\"swatch near\"></span> less than 10 percent "
            "over &nbsp; <span class=\"swatch short\"></span> short (crossed out) &nbsp; "
            "<span class=\"swatch node\"></span> other node.";
    if (!outline.empty()) {
      html += " Dashed blue: the design area the search found.";
    }
    if (layout.plan) {
      html += " To scale: " + Fixed(72.0 / layout.points_per_foot, 1) + " ft to the inch on "
              "the printed sheet; north up.";
    } else if (layout.labelled) {
      html += " Not to scale: laid out in layers from the source, one layer an element further "
              "on.";
    }
    if (!layout.note.empty()) html += " <b>" + Esc(layout.note) + "</b>";
    html += "</p>\n</section>\n";
  }
}

// The places the area search tried, the most demanding first.
void AreaSearchSheet(const ReportInput& in, std::string& html) {
  html += "<section class=\"sheet\" id=\"area-search\">\n";
  html += Head(in, "DESIGN AREA SEARCH &mdash; THE MOST DEMANDING PLACES");
  html += AreaCandidatesHtml(*in.area_search);
  html += "</section>\n";
}

void DescriptionAppendix(const ReportInput& in, const std::string& description_hash,
                         std::string& html) {
  html += "<section class=\"sheet\" id=\"description\">\n";
  html += Head(in, "APPENDIX &mdash; THE PROJECT DESCRIPTION AS CALCULATED");
  html += "<p class=\"note\">The description this calculation was made from, byte for byte "
          "(SHA-256 <code class=\"hash\">" + description_hash +
          "</code>): saved as a file, it repeats the calculation.</p>\n";
  html += "<pre class=\"description\">" + Esc(in.project->description) + "</pre>\n";
  html += "</section>\n";
}

}  // namespace

std::string EscapeHtml(const std::string& text) {
  // The runs between the characters that must be escaped are taken whole: the description the
  // appendix repeats is a megabyte at 10,000 nodes.
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* escaped = nullptr;
    switch (text[i]) {
      case '&': escaped = "&amp;"; break;
      case '<': escaped = "&lt;"; break;
      case '>': escaped = "&gt;"; break;
      case '"': escaped = "&quot;"; break;
      default: continue;
    }
    out.append(text, run, i - run);
    out += escaped;
    run = i + 1;
  }
  out.append(text, run, std::string::npos);
  return out;
}

std::shared_ptr<const std::map<int, NodeResult>> NodeTable(const ReportInput& in) {
  if (in.nodes) return in.nodes;
  return std::make_shared<const std::map<int, NodeResult>>(NodeResults(*in.results, in.project));
}

std::shared_ptr<const std::vector<PipeResult>> PipeTable(const ReportInput& in) {
  if (in.pipes) return in.pipes;
  return std::make_shared<const std::vector<PipeResult>>(PipeResults(*in.results, *in.project));
}

std::string ReportFileName(const Project& project) {
  return project.name + ".html";
}

std::string ReportPage(const ReportInput& in) {
  const Marks marks = MarksOf(*in.check);
  // The sheets are written side by side, each into a text of its own (they only read the input),
  // and stand in their order once they are all written: the worksheets (a third of the page),
  // the diagram (its layout the most work of the rest) and the node sheet, each itself in
  // pieces, while the summary, the graphs and the appendix are written here. Where no thread
  // can be had a part is written in its place.
  const auto write_worksheets = [&in, &marks] {
    std::vector<std::string> sheets;
    Worksheets(in, marks, sheets);
    return sheets;
  };
  const auto write_diagrams = [&in, &marks] {
    std::string sheets;
    DiagramSheets(in, marks, sheets);
    return sheets;
  };
  const auto write_nodes = [&in, &marks] {
    std::string sheet;
    NodeSheet(in, marks, sheet);
    return sheet;
  };
  std::future<std::vector<std::string>> worksheets = OnOwnThread(write_worksheets);
  std::future<std::string> diagrams = OnOwnThread(write_diagrams);
  std::future<std::string> nodes = OnOwnThread(write_nodes);
  // The summary names the description by its hash and the appendix repeats it.
  const std::string description_hash = Sha256Hex(in.project->description);
  std::string head;
  head += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  head += "<title>" + Esc(in.project->name) + " &mdash; hydraulic calculation</title>\n";
  head += "<style>" + std::string(kStyle) + PageRules(in) + "</style>\n</head>\n<body>\n";
  SummarySheet(in, description_hash, head);
  for (size_t i = 0; i < in.check->supplies.size(); ++i) GraphSheet(in, i, head);
  std::string search;
  if (in.area_search) AreaSearchSheet(in, search);
  std::string appendix;
  DescriptionAppendix(in, description_hash, appendix);
  std::vector<std::string> parts;
  parts.push_back(std::move(head));
  parts.push_back(MadeOrMake(diagrams, write_diagrams));
  parts.push_back(std::move(search));
  for (std::string& part : MadeOrMake(worksheets, write_worksheets)) {
    parts.push_back(std::move(part));
  }
  parts.push_back(MadeOrMake(nodes, write_nodes));
  parts.push_back(std::move(appendix));
  parts.push_back("</body>\n</html>\n");
  // The sheets joined once they are all written.
  return Concatenated(parts);
}

}  // namespace vork::menu
