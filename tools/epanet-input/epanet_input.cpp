// Writing the EPANET input file of a project.
#include "epanet_input.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "network/hazen_williams.h"
#include "network/type_codes.h"

namespace vork::epanet {
namespace {

constexpr double kEpanetPsiPerFoot = 0.4333;  // EPANET's US pressure unit per foot of head
constexpr float kMeterPipeDiameter = 6.065f;  // in: the bore of a meter's equivalent pipe
constexpr float kMeterPipeC = 120.0f;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", value);
  return text;
}

std::string Line(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& f : fields) line += (line.empty() ? "" : "\t") + f;
  return line + "\n";
}

// The length of pipe of the meter's equivalent bore and C whose Hazen-Williams loss at the
// meter's reference flow is its loss: 4.52 Q^1.85 / (C^1.85 d^4.87) psi per foot.
double MeterPipeLength(const menu::Meter& meter) {
  using Law = HazenWilliams<double>;
  const double loss_per_foot =
      Law::kFrictionFactor * std::pow(meter.flow, Law::kLossExponent) /
      (std::pow(kMeterPipeC, Law::kLossExponent) *
       std::pow(kMeterPipeDiameter, Law::kDiameterExponent));
  return meter.loss / loss_per_foot;
}

}  // namespace

float CFactor(int type, int default_c_factor) {
  const PipeTypeCode* entry = FindPipeTypeCode(static_cast<float>(type));
  if (entry == nullptr) {
    throw std::invalid_argument("NO C-FACTOR FOR PIPE TYPE " + std::to_string(type));
  }
  return CFactorOf(*entry, static_cast<int16_t>(default_c_factor));
}

float EmitterCoefficient(float k_factor) {
  return static_cast<float>(k_factor / std::sqrt(menu::kFeetPerPsi * kEpanetPsiPerFoot));
}

std::string InputFile(const menu::Project& project, float found_supply_pressure) {
  const menu::Calculation& c = project.calculation;
  std::string t = "[TITLE]\n" + project.title + "\n\n[JUNCTIONS]\n;ID\tElev\tDemand\n";
  for (const menu::ProjectNode& n : project.nodes) {
    if (project.FindSupply(n.number) != nullptr) continue;
    t += Line({std::to_string(n.number), Number(n.elevation), Number(n.outflow)});
  }
  t += "\n[RESERVOIRS]\n;ID\tHead\n";
  for (size_t s = 0; s < project.supplies.size(); ++s) {
    const menu::Supply& supply = project.supplies[s];
    const float pressure = c.kind == menu::CalcKind::kPlain ? supply.pressure
                           : s == 0                          ? found_supply_pressure
                                                             : 0.0f;
    t += Line({std::to_string(supply.node),
               Number(supply.elevation + static_cast<double>(pressure) * menu::kFeetPerPsi)});
  }
  t += "\n[PIPES]\n;ID\tNode1\tNode2\tLength\tDiameter\tRoughness\tMinorLoss\tStatus\n";
  std::string pumps = "\n[PUMPS]\n;ID\tNode1\tNode2\tParameters\n", curves = "\n[CURVES]\n";
  for (size_t e = 0; e < project.elements.size(); ++e) {
    const menu::ProjectElement& el = project.elements[e];
    const std::string id = std::to_string(e + 1);
    switch (el.kind) {
      case menu::ElementKind::kPipe:
      case menu::ElementKind::kSupplyCurve:
        t += Line({"P" + id, std::to_string(el.from), std::to_string(el.to), Number(el.length),
                   Number(el.diameter), Number(CFactor(el.type, c.default_c_factor)), "0",
                   "Open"});
        break;
      case menu::ElementKind::kMeter: {
        const menu::Meter& meter = project.meters[static_cast<size_t>(el.device - 1)];
        t += Line({"M" + id, std::to_string(el.from), std::to_string(el.to),
                   Number(MeterPipeLength(meter)), Number(kMeterPipeDiameter),
                   Number(kMeterPipeC), "0", "Open"});
        break;
      }
      case menu::ElementKind::kPump: {
        const menu::Pump& pump = project.pumps[static_cast<size_t>(el.device - 1)];
        const std::string curve = "C" + id;
        pumps += Line({"U" + id, std::to_string(el.from), std::to_string(el.to), "HEAD " + curve});
        curves += Line({curve, "0", Number(pump.churn_pressure * menu::kFeetPerPsi)});
        curves += Line({curve, Number(pump.rated_flow),
                        Number(pump.rated_pressure * menu::kFeetPerPsi)});
        curves += Line({curve, Number(pump.FlowAtZeroBoost()), "0"});
        break;
      }
    }
  }
  t += pumps + curves;
  t += "\n[EMITTERS]\n;Junction\tCoefficient\n";
  for (const menu::ProjectNode& n : project.nodes) {
    if (n.k_factor != 0) t += Line({std::to_string(n.number), Number(EmitterCoefficient(n.k_factor))});
  }
  t += "\n[OPTIONS]\nUnits\tGPM\nHeadloss\tH-W\nAccuracy\t0.0001\nTrials\t200\n";
  t += "\n[TIMES]\nDuration\t0\n\n[REPORT]\nStatus\tNo\nSummary\tNo\n\n[END]\n";
  return t;
}

}  // namespace vork::epanet
