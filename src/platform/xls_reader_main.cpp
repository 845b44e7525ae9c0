// The .xls reading helper: reads the first sheet of one .xls workbook with FreeXL and writes its
// texts to standard output. It runs as its own short-lived process because a damaged .xls can
// crash the library; the program only ever sees an exit code and the written texts.
#include <freexl.h>

#include <QFile>
#include <QString>
#include <cstdio>

#include "platform/workbook_reader.h"

namespace {

using qinghe::SheetTexts;
using qinghe::XlsReaderExit;

// Fills `texts` cell by cell as it goes, so after a `damaged` result it may hold part of a sheet;
// main drops it then.
XlsReaderExit read_xls(const char* path, SheetTexts& texts) {
    const void* handle = nullptr;
    const int opened = freexl_open(path, &handle);
    // Built after freexl_open because it copies the handle's value; from here each return, early
    // or late, closes the workbook if a handle was given.
    struct Closer {
        const void* h;
        ~Closer() {
            if (h) freexl_close(h);
        }
    } closer{handle};
    if (opened == FREEXL_FILE_NOT_FOUND) return XlsReaderExit::missing;
    if (opened != FREEXL_OK) return XlsReaderExit::damaged;
    unsigned int sheet_count = 0;
    // A workbook with no sheets counts as read: `texts` stays empty and main still writes it out
    // encoded.
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheet_count) != FREEXL_OK ||
        sheet_count == 0)
        return XlsReaderExit::read;
    // The dimensions and cell calls below take no sheet number and work on the active worksheet,
    // so this selection has to come first.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK) return XlsReaderExit::damaged;
    const char* name = nullptr;
    // A sheet whose name cannot be had is still read, just without a name.
    if (freexl_get_worksheet_name(handle, 0, &name) == FREEXL_OK && name)
        texts.set_sheet_name(QString::fromUtf8(name));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return XlsReaderExit::damaged;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                return XlsReaderExit::damaged;
            QString text;
            switch (cell.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    // A double holding 5.0 becomes "5" and 2.5 stays "2.5".
                    text = qinghe::general_number_text(cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                // FreeXL hands dates and times over as ready-made strings, in the same member as
                // text.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = QString::fromUtf8(cell.value.text_value);
                    break;
                // Other types, such as an empty cell, leave `text` empty.
                default:
                    break;
            }
            texts.set_cell_text(static_cast<int>(r), c, text);
        }
    }
    return XlsReaderExit::read;
}

}  // namespace

int main(int argc, char** argv) {
    // No exit code stands for a wrong call, so it shares the one for a damaged file.
    if (argc != 2) return static_cast<int>(XlsReaderExit::damaged);
    SheetTexts texts;
    const XlsReaderExit result = read_xls(argv[1], texts);
    if (result != XlsReaderExit::read) return static_cast<int>(result);
    const QByteArray bytes = qinghe::encode_sheet_texts(texts);
    // fwrite may only fill the buffer, so a failed write can first show at the flush; both must
    // succeed before exit code 0 vouches for the output.
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) !=
            static_cast<size_t>(bytes.size()) ||
        std::fflush(stdout) != 0)
        return static_cast<int>(XlsReaderExit::damaged);
    return static_cast<int>(XlsReaderExit::read);
}
