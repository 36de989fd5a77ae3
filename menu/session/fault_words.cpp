// The table of fault numbers and their meanings.
#include "menu/session/fault_words.h"

#include "common/fault.h"

namespace vork::menu {
namespace {

struct Meaning {
  int16_t number;
  const char* words;
};

constexpr Meaning kMeanings[] = {
    {kFaultIllegalCall, "A VALUE OUTSIDE THE RANGE OF AN OPERATION"},
    {kFaultOverflow, "A VALUE TOO LARGE FOR ITS TYPE"},
    {kFaultOutOfMemory, "NOT ENOUGH MEMORY FOR THE NETWORK"},
    {kFaultSubscript, "AN INDEX OUTSIDE ITS TABLE"},
    {kFaultDivisionByZero, "A DIVISION BY ZERO"},
    {kFaultTypeMismatch, "AN ITEM THAT IS NOT A NUMBER"},
    {kFaultStringSpace, "A TEXT TOO LONG"},
    {kFaultBadFileNumber, "A FILE NOT OPEN"},
    {kFaultFileNotFound, "THE FILE IS NOT THERE"},
    {kFaultDeviceIo, "THE DISK FAILED"},
    {kFaultFileExists, "A FILE OF THE NAME IS IN THE WAY"},
    {kFaultDiskFull, "THE DISK IS FULL"},
    {kFaultInputPastEnd, "THE FILE ENDS TOO EARLY"},
    {kFaultBadRecordNumber, "A RECORD NUMBER OUTSIDE THE FILE"},
    {kFaultBadFileName, "A NAME NO FILE CAN HAVE"},
    {kFaultTooManyFiles, "TOO MANY FILES OPEN"},
    {kFaultDeviceUnavailable, "THE DRIVE CANNOT BE USED"},
    {kFaultPermissionDenied, "PERMISSION DENIED"},
    {kFaultDiskNotReady, "THE DISK IS NOT READY"},
    {kFaultRenameAcrossDisks, "A RENAME ACROSS DRIVES"},
    {kFaultPathFileAccess, "THE NAME STANDS FOR A FOLDER OR A LINK, OR CANNOT BE REACHED"},
    {kFaultPathNotFound, "THE FOLDER IS NOT THERE"},
};

}  // namespace

std::string FaultMeaning(int16_t number) {
  for (const Meaning& meaning : kMeanings) {
    if (meaning.number == number) return meaning.words;
  }
  return "A FAULT";
}

std::string FaultInWords(int16_t number, const std::string& doing, const std::string& file) {
  return "ERROR " + std::to_string(number) + ": " + FaultMeaning(number) + " " + doing + " " +
         file;
}

}  // namespace vork::menu
