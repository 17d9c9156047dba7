// tessaro-xlsread PATH: writes the first sheet of the .xls workbook at PATH
// to standard output in the form of platform/sheetframe.h, and nothing else
// anywhere. The client runs it as a child process under limits, so that a
// malformed workbook can at worst end this process, never the client.
// Exit status 0 when the output is complete (whatever the workbook's status),
// 2 on a wrong call or when the output cannot be written.

#include "firstsheet.h"

#include <cstdio>
#include <cstring>
#include <sys/prctl.h>

namespace {

class FrameWriter : public FirstSheetVisitor {
public:
    FrameWriter() { std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16); }

    void Cell(std::uint32_t row, std::uint32_t column, const FreeXL_CellValue& value) override {
        Byte(sheetframe::kCell);
        U32(row);
        U16(static_cast<std::uint16_t>(column));
        switch (value.type) {
        case FREEXL_CELL_INT:
            Byte(sheetframe::kInt);
            U32(static_cast<std::uint32_t>(value.value.int_value));
            break;
        case FREEXL_CELL_DOUBLE: {
            Byte(sheetframe::kDouble);
            std::uint64_t bits;
            static_assert(sizeof bits == sizeof value.value.double_value);
            std::memcpy(&bits, &value.value.double_value, sizeof bits);
            U32(static_cast<std::uint32_t>(bits));
            U32(static_cast<std::uint32_t>(bits >> 32));
            break;
        }
        default: {
            Byte(sheetframe::kText);
            const size_t length = std::strlen(value.value.text_value);
            U32(static_cast<std::uint32_t>(length));
            std::fwrite(value.value.text_value, 1, length, stdout);
            break;
        }
        }
    }

    void Sheet(std::uint32_t rows, std::uint32_t columns) override {
        Byte(sheetframe::kSheet);
        U32(rows);
        U32(columns);
    }

    void End(sheetframe::Status status) {
        Byte(sheetframe::kEnd);
        Byte(status);
    }

    void Begin() {
        std::fwrite(sheetframe::kMagic, 1, sizeof sheetframe::kMagic, stdout);
        Byte(sheetframe::kVersion);
    }

private:
    void Byte(std::uint8_t b) { std::putc(b, stdout); }
    void U16(std::uint16_t v) {
        Byte(v & 0xFF);
        Byte(v >> 8);
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Byte((v >> (8 * i)) & 0xFF);
    }
};

} // namespace

int main(int argc, char** argv) {
    // A crash leaves no core file behind: nothing of the workbook is written.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    if (argc != 2) {
        std::fputs("usage: tessaro-xlsread WORKBOOK.xls\n", stderr);
        return 2;
    }
    FrameWriter writer;
    writer.Begin();
    writer.End(ReadFirstSheetCells(argv[1], writer));
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return 2;
    return 0;
}
