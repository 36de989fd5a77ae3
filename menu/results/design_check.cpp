// Working the verdict of a design from its results.
#include "menu/results/design_check.h"

#include <cmath>
#include <cstdio>

#include "menu/project/network_index.h"
#include "menu/results/run_warnings.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

int Whole(float value) { return static_cast<int>(std::lround(value)); }

// A required figure as the sheet states it: rounded up to the hundredth.
std::string Needed(float value) { return Fixed(RoundedUp(value), 2); }

void CheckSprinklers(const Project& project, const ResultsFile& results, DesignCheck& check) {
  const NetworkIndex index(project);
  const ResultsHeader& h = results.header;
  for (const SprinklerLine& line : results.sprinklers) {
    SprinklerCheck s;
    s.node = Whole(line.node);
    s.k_factor = line.k_factor;
    s.flow = line.discharge;
    s.pressure = line.pressure;
    s.design = h.calc_mode == 1 && line.node == h.design_node;
    if (const ProjectNode* node = index.FindNode(s.node)) {
      s.coverage = check.basis.Given() ? CoverageOf(check.basis, *node) : 0.0f;
    }
    s.required = RequirementOf(check.basis, s.k_factor, s.coverage);
    check.open_flow = static_cast<float>(static_cast<double>(check.open_flow) + s.flow);
    check.covered_area = static_cast<float>(static_cast<double>(check.covered_area) + s.coverage);
    check.sprinklers.push_back(s);
    if (s.Meets()) continue;
    const std::string text =
        check.basis.Given()
            ? Format("SPRINKLER AT NODE %d: %.2f GPM, %.2f PSI; NEEDS %s GPM, %s PSI",
                     s.node, s.flow, s.pressure, Needed(s.required.flow).c_str(),
                     Needed(s.required.pressure).c_str())
            : Format("SPRINKLER AT NODE %d: %.2f PSI, BELOW THE MINIMUM OF %s PSI", s.node,
                     s.pressure, Plain(check.basis.min_pressure).c_str());
    check.reasons.push_back({s.node, 0, text});
  }
}

// The open sprinklers against the design area: enough of them, and enough water from them.
void CheckArea(DesignCheck& check) {
  const DesignBasis& b = check.basis;
  if (!b.Given()) return;
  check.sprinklers_needed = SprinklersForArea(b);
  check.area_flow = static_cast<float>(static_cast<double>(b.density) * b.area);
  const int open = static_cast<int>(check.sprinklers.size());
  if (check.sprinklers_needed > 0 && open < check.sprinklers_needed) {
    check.reasons.push_back(
        {0, 0,
         Format("%d OPEN SPRINKLERS, %d NEEDED FOR %s SQ FT AT %s SQ FT EACH: %d MISSING", open,
                check.sprinklers_needed, Plain(b.area).c_str(), Plain(b.coverage).c_str(),
                check.sprinklers_needed - open)});
  } else if (check.sprinklers_needed == 0 && check.covered_area < b.area - 0.5f) {
    check.reasons.push_back({0, 0,
                             Format("THE OPEN SPRINKLERS COVER %s OF THE %s SQ FT OF THE DESIGN "
                                    "AREA",
                                    Plain(check.covered_area).c_str(), Plain(b.area).c_str())});
  }
  if (check.open_flow < check.area_flow - kFlowTolerance) {
    check.reasons.push_back({0, 0,
                             Format("SPRINKLERS FLOW %.2f GPM; %s GPM/SQ FT OVER %s SQ FT NEEDS %s",
                                    check.open_flow, Fixed(b.density, 2).c_str(),
                                    Plain(b.area).c_str(), Needed(check.area_flow).c_str())});
  }
}

// Each water supply against the demand, with the cushion the authority asks in hand. A supply
// taken as its test curve keeps the cushion by the way it is calculated.
void CheckSupplies(const DesignCheck& check, std::vector<Finding>& reasons) {
  const Cushion& cushion = check.basis.cushion;
  for (const SupplyDemand& d : check.supplies) {
    if (!d.test) {
      // Without a design basis nothing claims the design adequate: only the supply's own
      // lines say it has no data.
      if (!check.basis.Given()) continue;
      reasons.push_back({d.node, 0,
                         "NO FLOW TEST FOR SUPPLY NODE " + std::to_string(d.node) +
                             ": THE WATER SUPPLY IS NOT CHECKED"});
      continue;
    }
    if (d.model == SupplyModel::kCurve) continue;
    if (!d.Adequate()) {
      reasons.push_back({d.node, 0,
                         "SUPPLY AT NODE " + std::to_string(d.node) + " INSUFFICIENT BY " +
                             Fixed(-d.margin, 2) + " PSI"});
    } else if (cushion.kind == Cushion::Kind::kPsi && d.margin < cushion.value) {
      reasons.push_back({d.node, 0,
                         "SUPPLY NODE " + std::to_string(d.node) + ": SAFETY MARGIN " +
                             Fixed(d.margin, 2) + " PSI, BELOW THE " + Plain(cushion.value) +
                             " PSI CUSHION"});
    } else if (cushion.kind == Cushion::Kind::kPercent &&
               d.margin_percent.value_or(0.0f) < cushion.value) {
      reasons.push_back({d.node, 0,
                         "SUPPLY NODE " + std::to_string(d.node) + ": SAFETY MARGIN " +
                             Fixed(d.margin_percent.value_or(0.0f), 1) + " PERCENT, BELOW THE " +
                             Plain(cushion.value) + " PERCENT CUSHION"});
    }
  }
}

void AgeFlowTests(const Project& project, std::string_view date, DesignCheck& check) {
  for (const Supply& supply : project.supplies) {
    if (!supply.test) continue;
    const int node = supply.curve_of != 0 ? supply.curve_of : supply.node;
    const FlowTest& test = *supply.test;
    if (test.date.empty()) {
      check.warnings.push_back({node, 0,
                                "FLOW TEST OF SUPPLY NODE " + std::to_string(node) +
                                    " HAS NO DATE: ITS AGE IS NOT CHECKED"});
    } else if (!date.empty() && OlderThanMonths(test.date, date, check.basis.test_max_age)) {
      check.warnings.push_back(
          {node, 0,
           "FLOW TEST OF SUPPLY NODE " + std::to_string(node) + " DATED " + test.date +
               " IS OLDER THAN " + std::to_string(check.basis.test_max_age) + " MONTHS"});
    }
  }
}

}  // namespace

bool OlderThanMonths(std::string_view test_date, std::string_view date, int months) {
  int year = 0, month = 0, day = 0;
  if (std::sscanf(std::string(test_date).c_str(), "%d-%d-%d", &year, &month, &day) != 3) {
    return false;
  }
  const int later = year * 12 + (month - 1) + months;
  // Compared as texts: the day stays as it is, so that 31 January and one month is after
  // every day of February and not yet 1 March.
  const std::string due = Format("%04d-%02d-%02d", later / 12, later % 12 + 1, day);
  return std::string(date) > due;
}

std::string SystemName(SystemType system) {
  switch (system) {
    case SystemType::kWet: return "wet";
    case SystemType::kDry: return "dry";
    case SystemType::kPreaction: return "preaction";
    case SystemType::kDeluge: return "deluge";
    case SystemType::kAntifreeze: return "antifreeze";
    case SystemType::kNotGiven: break;
  }
  return "";
}

std::string CushionText(const Cushion& cushion) {
  switch (cushion.kind) {
    case Cushion::Kind::kPsi: return Plain(cushion.value) + " PSI";
    case Cushion::Kind::kPercent: return Plain(cushion.value) + " PERCENT";
    case Cushion::Kind::kNone: break;
  }
  return "NOT ASKED";
}

std::string HazardText(const DesignBasis& b) {
  std::string text = Upper(b.hazard);
  if (b.system != SystemType::kNotGiven) {
    text += (text.empty() ? "" : ", ") + Upper(SystemName(b.system)) + " SYSTEM";
  }
  if (!b.occupancy.empty()) text += (text.empty() ? "" : ", ") + Upper(b.occupancy);
  return text;
}

std::string DesignCheck::Headline() const {
  switch (verdict) {
    case VerdictKind::kAdequate: return "DESIGN ADEQUATE";
    case VerdictKind::kNotAdequate: return "DESIGN NOT ADEQUATE";
    case VerdictKind::kSupplyCheckOnly: break;
  }
  return "SUPPLY CHECK ONLY: NO DESIGN BASIS GIVEN";
}

std::vector<std::string> DesignCheck::NumberedReasons() const {
  std::vector<std::string> lines;
  for (size_t i = 0; i < reasons.size(); ++i) {
    lines.push_back(std::to_string(i + 1) + ". " + reasons[i].text);
  }
  return lines;
}

std::vector<std::string> VerdictLines(const DesignCheck& check) {
  std::vector<std::string> lines = {check.Headline() + (check.reasons.empty() ? "" : ":")};
  for (const std::string& reason : check.NumberedReasons()) lines.push_back("  " + reason);
  return lines;
}

DesignCheck CheckDesign(const Project& project, const ResultsFile& results,
                        std::string_view date) {
  return CheckDesign(
      project, results, date,
      FindResultFlags(results, {project.design.min_pressure, project.calculation.velocity_limit}),
      NodeResults(results));
}

DesignCheck CheckDesign(const Project& project, const ResultsFile& results,
                        std::string_view date, const std::vector<ResultFlag>& flags,
                        const std::map<int, NodeResult>& nodes) {
  DesignCheck check;
  check.basis = project.design;
  check.design_node_calculation = results.header.calc_mode == 1;
  check.supplies = DemandsAtSupplies(project, results);
  // The demand-node finding and the pressures below 0 first: either makes every other figure
  // doubtful. The sprinkler checks below take the place of the flags of low sprinklers.
  for (const ResultFlag& flag : flags) {
    if (flag.kind == FlagKind::kDesignNotConfirmed) check.not_confirmed = true;
    if (flag.kind == FlagKind::kDesignNotConfirmed || flag.kind == FlagKind::kNegativePressure) {
      check.reasons.push_back({flag.node, flag.element, flag.text});
    }
  }
  CheckSupplies(check, check.reasons);
  CheckSprinklers(project, results, check);
  CheckArea(check);
  for (const ResultFlag& flag : flags) {
    if (flag.kind == FlagKind::kHighVelocity) {
      check.warnings.push_back({flag.node, flag.element, flag.text});
    }
  }
  AgeFlowTests(project, date, check);
  for (const RunWarning& w : RunWarnings({}, nodes)) {
    check.warnings.push_back({w.node, w.element, w.text});
  }
  if (!check.basis.Given()) {
    check.verdict = VerdictKind::kSupplyCheckOnly;
  } else {
    check.verdict = check.reasons.empty() ? VerdictKind::kAdequate : VerdictKind::kNotAdequate;
  }
  return check;
}

}  // namespace vork::menu
