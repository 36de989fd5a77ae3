// A project of the stand-in menu program as an EPANET input file (.inp), for timing EPANET on
// the same network: pipes with their Hazen-Williams C, sprinklers as emitters, outflows as
// junction demands, each supply a reservoir at its elevation plus its pressure as head, pumps
// with their straight characteristic as a three-point curve, meters as the equivalent pipe of
// their loss. US units throughout (gpm, ft, psi).
#pragma once

#include <string>

#include "menu/project/project.h"

namespace vork::epanet {

// The C-factor of a pipe type, as the calculation takes it.
float CFactor(int type, int default_c_factor);

// The head (ft) at each supply: its elevation plus `pressure` psi. A plain calculation holds
// each supply's own pressure; a design-node calculation gives supply 1 the pressure the last
// calculation found (`found_supply_pressure`, psi), 0 when there was none.
std::string InputFile(const menu::Project& project, float found_supply_pressure);

// An emitter coefficient for EPANET's US units, which take the pressure as head x 0.4333 psi
// per ft, from a K-factor whose law takes it as head / 2.31 ft per psi: the same flow at the
// same head.
float EmitterCoefficient(float k_factor);

}  // namespace vork::epanet
