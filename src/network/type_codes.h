// The type codes of the element table's last column. A pipe's code picks its Hazen-Williams
// C-factor from the one table below; a code from 80 on is a device's: a meter's (80 to 84) or a
// pump's (90 to 94), by the code's whole part, each the code of its device record.
#pragma once

#include <cstdint>
#include <iterator>

namespace vork {

inline constexpr float kFirstDeviceCode = 80;
inline constexpr int16_t kFirstMeterCode = 80, kLastMeterCode = 84;
inline constexpr int16_t kFirstPumpCode = 90, kLastPumpCode = 94;

// A device has no pipe friction: every code from 80 on.
constexpr bool IsDeviceCode(float code) { return code >= kFirstDeviceCode; }
// By the code's whole part: 84.7 is a meter, 79.9 is not.
constexpr bool IsMeterCode(double whole) {
  return whole >= kFirstMeterCode && whole <= kLastMeterCode;
}
constexpr bool IsPumpCode(double whole) {
  return whole >= kFirstPumpCode && whole <= kLastPumpCode;
}
// The code of pump `pump` and of meter `meter` (each numbered from 1), as a row and a device
// record carry it.
constexpr float PumpCode(int pump) { return static_cast<float>(kFirstPumpCode + pump - 1); }
constexpr float MeterCode(int meter) { return static_cast<float>(kFirstMeterCode + meter - 1); }

struct PipeTypeCode {
  int16_t type;
  int16_t c_factor;  // 0: the project's default C-factor
};

inline constexpr int16_t kDefaultCType = 1;
inline constexpr PipeTypeCode kPipeTypeCodes[] = {{1, 0},   {2, 150},  {3, 120}, {4, 120},
                                                  {5, 100}, {6, 140},  {7, 150}, {8, 100},
                                                  {9, 120}, {10, 150}, {11, 100}};

inline constexpr int16_t kFirstPipeType = kPipeTypeCodes[0].type;
inline constexpr int16_t kLastPipeType = kPipeTypeCodes[std::size(kPipeTypeCodes) - 1].type;

// The C-factor a pipe of the entry's type carries: the project's default for type 1.
constexpr int16_t CFactorOf(const PipeTypeCode& entry, int16_t default_c_factor) {
  return entry.c_factor == 0 ? default_c_factor : entry.c_factor;
}

// The table's entry of a pipe's code, which must be one of its types exactly; none for any
// other code (2.5, a device's, a code beyond the table).
constexpr const PipeTypeCode* FindPipeTypeCode(float code) {
  for (const PipeTypeCode& entry : kPipeTypeCodes) {
    if (static_cast<float>(entry.type) == code) return &entry;
  }
  return nullptr;
}

}  // namespace vork
