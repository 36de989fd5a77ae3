// The calculation parameters that come with a network: the 17 items of the parameters file, in
// file order. The calculation reads its damping, the default C-factor and the elevations here;
// the results take the title and the items they carry on to the menu program.
#pragma once

#include <cstdint>
#include <string>

namespace vork {

struct CalcParameters {
  int16_t SacMode = 0;
  std::string ColourCodes;
  std::string BaseColourCode;
  std::string ProjectTitle;
  std::string ProjectPath;
  int16_t ElementCount = 0;
  int16_t TmpItem7 = 0;
  int16_t TmpItem8 = 0;
  float DesignNodeElevation = 0;
  float SupplyElevation1 = 0, SupplyElevation2 = 0, SupplyElevation3 = 0;
  float DampingFactor = 0;     // the iteration starts from it and leaves its last one here
  float MinDampingFactor = 0;  // likewise
  float ReservedNodeAlias = 0;
  int16_t UserSelectedNode = 0;
  int16_t DefaultCFactor = 0;
};

// The items of the parameters file VORK.TMP in file order, as the menu program writes them and
// the calculation reads them (each item into the member of its name above).
namespace parameters_file {
enum Item : int {
  kSacMode,
  kColourCodes,     // quoted: the attribute bytes of the four roles after the base
  kBaseColourCode,  // quoted
  kProjectTitle,    // quoted
  kProjectPath,     // quoted: the drive letter, ":" and the project name
  kElementCount,
  kTmpItem7,
  kTmpItem8,
  kDesignNodeElevation,
  kSupplyElevation1,
  kSupplyElevation2,
  kSupplyElevation3,
  kDampingFactor,
  kMinDampingFactor,
  kReservedNodeAlias,
  kUserSelectedNode,  // 1 when the engineer chose the design node, 0 when the program did
  kDefaultCFactor,
  kItems
};
}  // namespace parameters_file

}  // namespace vork
