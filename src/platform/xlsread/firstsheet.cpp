#include "firstsheet.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Closes the FreeXL handle on every way out, including a failed open,
// which may leave a half-built handle behind.
class XlsHandle {
public:
    ~XlsHandle() {
        if (m_handle) freexl_close(m_handle);
    }
    const void** out() { return &m_handle; }
    const void* get() const { return m_handle; }

private:
    const void* m_handle = nullptr;
};

std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The compound-file header of an .xls states how many sectors its tables
// take; FreeXL allocates by those counts before it reads them. A count
// beyond the sectors the file holds cannot be true (a 5.6 KB file claiming
// 4,096 DIFAT sectors had FreeXL allocate 2.6 GB). A file that is no
// compound file is left to FreeXL to refuse.
bool HeaderFitsFile(const char* path) {
    struct stat st {};
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::array<unsigned char, 512> header{};
    const size_t got = std::fread(header.data(), 1, header.size(), f);
    std::fclose(f);
    static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (got < header.size() || std::memcmp(header.data(), kSignature, 8) != 0) return true;
    const unsigned shift = unsigned(header[0x1E]) | unsigned(header[0x1F]) << 8;
    if (shift != 9 && shift != 12) return false;
    const std::uint64_t sectorSize = std::uint64_t(1) << shift;
    const std::uint64_t size = std::uint64_t(st.st_size);
    const std::uint64_t sectors = size > sectorSize ? (size - sectorSize) / sectorSize + 1 : 0;
    for (const int at : {0x28, 0x2C, 0x40, 0x48}) // directory, FAT, mini FAT, DIFAT sector counts
        if (Le32(header.data() + at) > sectors) return false;
    return true;
}

bool HoldsValue(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
    case FREEXL_CELL_DOUBLE:
        return true;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value != nullptr;
    default:
        return false;
    }
}

} // namespace

sheetframe::Status ReadFirstSheetCells(const char* path, FirstSheetVisitor& visitor) {
    if (!HeaderFitsFile(path)) return sheetframe::CannotOpen;
    XlsHandle xls;
    if (freexl_open(path, xls.out()) != FREEXL_OK) return sheetframe::CannotOpen;
    unsigned int info = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK ||
        info == FREEXL_BIFF_OBFUSCATED)
        return sheetframe::CannotOpen;
    unsigned int sheets = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
        freexl_select_active_worksheet(xls.get(), 0) != FREEXL_OK)
        return sheetframe::NoSheet;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls.get(), &rows, &columns) != FREEXL_OK) return sheetframe::NoSheet;
    if (rows > sheetframe::kMaxRows || columns > sheetframe::kMaxColumns) return sheetframe::CannotOpen;

    // Two walks over the cells FreeXL holds: the extent of those holding a
    // value, then the cells themselves.
    std::uint32_t usedRows = 0, usedColumns = 0;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) visitor.Sheet(usedRows, usedColumns);
        for (std::uint32_t r = 0; r < (pass == 0 ? rows : usedRows); ++r) {
            for (std::uint32_t c = 0; c < (pass == 0 ? columns : usedColumns); ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(xls.get(), r, static_cast<unsigned short>(c), &cell) != FREEXL_OK ||
                    !HoldsValue(cell))
                    continue;
                if (pass == 1) {
                    visitor.Cell(r, c, cell);
                } else {
                    usedRows = r + 1;
                    if (c + 1 > usedColumns) usedColumns = c + 1;
                }
            }
        }
    }
    return sheetframe::Ok;
}
