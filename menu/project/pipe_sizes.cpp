// The table of steel pipe inside diameters.
#include "menu/project/pipe_sizes.h"

#include "menu/common/text.h"

namespace vork::menu {
namespace {

struct SteelPipe {
  float nominal;     // in
  float schedule10;  // inside diameter, in
  float schedule40;  // inside diameter, in
};

// Inside diameter = outside diameter - 2 x nominal wall, from the wall thicknesses of
// ASME B36.10M (schedule 40) and ASME B36.19M (schedule 10S, the walls of schedule 10 sprinkler
// pipe through 6 in). Schedule 10 sprinkler pipe of 8 and 10 in has the 0.188 in wall the
// sprinkler installation standard asks of welded and roll-grooved pipe of those sizes; 12 in
// takes the ASME B36.10M schedule 10 wall of 0.180 in.
//   nominal  outside  wall sch 10  wall sch 40
//   1        1.315    0.109        0.133
//   1 1/4    1.660    0.109        0.140
//   1 1/2    1.900    0.109        0.145
//   2        2.375    0.109        0.154
//   2 1/2    2.875    0.120        0.203
//   3        3.500    0.120        0.216
//   3 1/2    4.000    0.120        0.226
//   4        4.500    0.120        0.237
//   5        5.563    0.134        0.258
//   6        6.625    0.134        0.280
//   8        8.625    0.188        0.322
//   10       10.750   0.188        0.365
//   12       12.750   0.180        0.406
constexpr SteelPipe kSteelPipes[] = {
    {1.0f, 1.097f, 1.049f},   {1.25f, 1.442f, 1.380f},  {1.5f, 1.682f, 1.610f},
    {2.0f, 2.157f, 2.067f},   {2.5f, 2.635f, 2.469f},   {3.0f, 3.260f, 3.068f},
    {3.5f, 3.760f, 3.548f},   {4.0f, 4.260f, 4.026f},   {5.0f, 5.295f, 5.047f},
    {6.0f, 6.357f, 6.065f},   {8.0f, 8.249f, 7.981f},   {10.0f, 10.374f, 10.020f},
    {12.0f, 12.390f, 11.938f},
};

const SteelPipe* Find(float nominal) {
  for (const SteelPipe& pipe : kSteelPipes) {
    if (pipe.nominal == nominal) return &pipe;
  }
  return nullptr;
}

}  // namespace

std::string NominalSizesText() {
  std::string text;
  for (const SteelPipe& pipe : kSteelPipes) {
    if (!text.empty()) text += ", ";
    text += Plain(pipe.nominal);
  }
  return text;
}

bool IsNominalSize(float nominal) { return Find(nominal) != nullptr; }

std::optional<float> SteelInsideDiameter(float nominal, int schedule) {
  const SteelPipe* pipe = Find(nominal);
  if (pipe == nullptr) return std::nullopt;
  if (schedule == 10) return pipe->schedule10;
  if (schedule == 40) return pipe->schedule40;
  return std::nullopt;
}

}  // namespace vork::menu
