// tessaro-xlsread PATH: writes the first sheet of the .xls workbook at PATH
// to standard output in the form of platform/sheetframe.h, and nothing else
// anywhere. The client runs it as a child process under limits, so that a
// malformed workbook can at worst end this process, never the client.
// Exit status 0 when the output is complete (whatever the workbook's status),
// 2 on a wrong call or when the output cannot be written.

#include "firstsheet.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/prctl.h>

namespace {

// Collects the frames in a buffer handed to stdout a block at a time: a
// sheet is millions of small numbers, too many for a locked call each.
class FrameWriter : public FirstSheetVisitor {
public:
    FrameWriter() { m_buffer.reserve(kBlock + 64); }
    ~FrameWriter() override { Flush(); }

    void Cell(std::uint32_t row, std::uint32_t column, const FreeXL_CellValue& value) override {
        if (m_buffer.size() >= kBlock) Flush();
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
            m_buffer.append(value.value.text_value, length);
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

    // False when the output could not be written.
    bool Flush() {
        if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
        return !m_failed;
    }

private:
    static constexpr size_t kBlock = 1 << 16;

    void Byte(std::uint8_t b) { m_buffer.push_back(static_cast<char>(b)); }
    void U16(std::uint16_t v) {
        Byte(v & 0xFF);
        Byte(v >> 8);
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Byte((v >> (8 * i)) & 0xFF);
    }

    std::string m_buffer;
    bool m_failed = false;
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
    if (!writer.Flush() || std::fflush(stdout) != 0 || std::ferror(stdout)) return 2;
    return 0;
}
