// The project file NAME.VRK line by line and field by field, as the menu program writes it and
// the calculation rewrites it after a converged run (pressure_estimates.cpp): the header, text
// block 1, the node records, one line, text block 2, two lines, the supply record, the trailer.
// Both text blocks hold as many lines as the header says; the records' fields are apart at
// commas.
#pragma once

namespace vork::project_file {

// The header, "VORK PROJECT,NAME,A,B,1".
enum HeaderField : int {
  kFileMark,  // VORK PROJECT
  kProjectName,
  kNodeRecordCount,  // A
  kTextBlockLines,   // B
  kHeaderLast,
  kHeaderFields
};

// A node record: seven whole numbers.
enum NodeRecordField : int {
  kNode,
  kNodeField2,
  kNodeField3,
  kNodeField4,
  kPressureEstimate,  // hundredths of psi, written back by every converged run
  kNodeField6,
  kNodeField7,
  kNodeRecordFields
};

// The supply record: the node (a real), three whole numbers kept as they are, then supply 1's
// flow and residual pressure, rounded to whole numbers by the last calculation.
enum SupplyRecordField : int {
  kSupplyNode,
  kSupplyField2,
  kSupplyField3,
  kSupplyField4,
  kSupplyFlow,      // gpm
  kSupplyPressure,  // psi
  kSupplyRecordFields
};

// The lines between the node records and text block 2, between text block 2 and the supply
// record, and after the supply record.
inline constexpr int kLinesAfterNodeRecords = 1;
inline constexpr int kLinesBeforeSupplyRecord = 2;
inline constexpr int kTrailerLines = 6;

// The highest pressure estimate whose hundredths fit the 16-bit field, psi.
inline constexpr float kHighestEstimate = 327.67f;

}  // namespace vork::project_file
