#pragma once
// The form in which the workbook reader program (tessaro-xlsread) writes the
// first sheet of a workbook to its standard output, read back by
// ReadFirstSheet (workbook.h). Plain C++: the reader program links no Qt.
//
// All numbers are little-endian.
//   "TXLSREAD" kVersion
//   then records, each opened by one byte:
//   kSheet  u32 rows, u32 columns: the sheet's extent, once, before any cell
//   kCell   u32 row, u16 column, u8 kind, then by kind:
//           kInt u32 (two's complement), kDouble u64 (IEEE 754 bits),
//           kText u32 length and that many bytes of UTF-8
//   kEnd    u8 status (Status), the last byte of the output; Ok follows a
//           kSheet, the failures come without one
// Cells come row by row, left to right, only those holding a value, each
// inside the extent.

#include <cstdint>

namespace sheetframe {

inline constexpr char kMagic[8] = {'T', 'X', 'L', 'S', 'R', 'E', 'A', 'D'};
inline constexpr std::uint8_t kVersion = 1;

inline constexpr std::uint8_t kSheet = 'S';
inline constexpr std::uint8_t kCell = 'C';
inline constexpr std::uint8_t kEnd = 'E';

inline constexpr std::uint8_t kInt = 'i';
inline constexpr std::uint8_t kDouble = 'd';
inline constexpr std::uint8_t kText = 't';

enum Status : std::uint8_t { Ok = 0, CannotOpen = 1, NoSheet = 2 };

// The largest sheet an .xls can hold: 65,536 rows of 256 columns.
inline constexpr std::uint32_t kMaxRows = 65536;
inline constexpr std::uint32_t kMaxColumns = 256;

} // namespace sheetframe
