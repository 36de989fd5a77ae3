// Run-time faults: every unexpected failure carries the error number that the error trap shows.
// A fault is thrown where it happens and caught once, by the run's single way out.
#pragma once

#include <cstdint>
#include <exception>

namespace vork {

// Error numbers shown after "VORK9:  ERROR ".
inline constexpr int16_t kFaultIllegalCall = 5;        // argument outside a built-in operation's range
inline constexpr int16_t kFaultOverflow = 6;           // value too large for its type
inline constexpr int16_t kFaultOutOfMemory = 7;        // the network tables do not fit
inline constexpr int16_t kFaultSubscript = 9;          // index outside the bounds of a table
inline constexpr int16_t kFaultDivisionByZero = 11;
inline constexpr int16_t kFaultTypeMismatch = 13;      // a number item that is not a number
inline constexpr int16_t kFaultStringSpace = 14;
inline constexpr int16_t kFaultBadFileNumber = 52;
inline constexpr int16_t kFaultFileNotFound = 53;
inline constexpr int16_t kFaultBadFileMode = 54;
inline constexpr int16_t kFaultFileAlreadyOpen = 55;
inline constexpr int16_t kFaultDeviceIo = 57;
inline constexpr int16_t kFaultFileExists = 58;
inline constexpr int16_t kFaultDiskFull = 61;
inline constexpr int16_t kFaultInputPastEnd = 62;
inline constexpr int16_t kFaultBadRecordNumber = 63;
inline constexpr int16_t kFaultBadFileName = 64;
inline constexpr int16_t kFaultTooManyFiles = 67;
inline constexpr int16_t kFaultDeviceUnavailable = 68;
inline constexpr int16_t kFaultPermissionDenied = 70;
inline constexpr int16_t kFaultDiskNotReady = 71;
inline constexpr int16_t kFaultDiskMedia = 72;
inline constexpr int16_t kFaultRenameAcrossDisks = 74;
inline constexpr int16_t kFaultPathFileAccess = 75;
inline constexpr int16_t kFaultPathNotFound = 76;

class Fault : public std::exception {
 public:
  explicit Fault(int16_t number) : number_(number) {}
  int16_t number() const { return number_; }
  const char* what() const noexcept override { return "vork run-time fault"; }

 private:
  int16_t number_;
};

[[noreturn]] inline void RaiseFault(int16_t number) { throw Fault(number); }

// Maps a host errno value onto the error numbers above.
int16_t FaultFromErrno(int error_number);

}  // namespace vork
