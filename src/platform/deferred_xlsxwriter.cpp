// The workbook writer library, opened by the first export: it brings zip and crypto libraries
// of its own that a start need not load.
#include <xlsxwriter.h>

#include "platform/lazy_library.h"

namespace {

// clang-format off
#define XLSXWRITER_FUNCTIONS(X)                                                                  \
    X(void, format_set_align, (lxw_format* f, uint8_t v), (f, v))                                \
    X(void, format_set_bold, (lxw_format* f), (f))                                               \
    X(void, format_set_bottom, (lxw_format* f, uint8_t v), (f, v))                               \
    X(void, format_set_bottom_color, (lxw_format* f, lxw_color_t v), (f, v))                     \
    X(void, format_set_font_name, (lxw_format* f, const char* v), (f, v))                        \
    X(void, format_set_font_size, (lxw_format* f, double v), (f, v))                             \
    X(void, format_set_left, (lxw_format* f, uint8_t v), (f, v))                                 \
    X(void, format_set_left_color, (lxw_format* f, lxw_color_t v), (f, v))                       \
    X(void, format_set_num_format, (lxw_format* f, const char* v), (f, v))                       \
    X(void, format_set_num_format_index, (lxw_format* f, uint8_t v), (f, v))                     \
    X(void, format_set_right, (lxw_format* f, uint8_t v), (f, v))                                \
    X(void, format_set_right_color, (lxw_format* f, lxw_color_t v), (f, v))                      \
    X(void, format_set_text_wrap, (lxw_format* f), (f))                                          \
    X(void, format_set_top, (lxw_format* f, uint8_t v), (f, v))                                  \
    X(void, format_set_top_color, (lxw_format* f, lxw_color_t v), (f, v))                        \
    X(lxw_format*, workbook_add_format, (lxw_workbook* w), (w))                                  \
    X(lxw_worksheet*, workbook_add_worksheet, (lxw_workbook* w, const char* name), (w, name))    \
    X(lxw_workbook*, workbook_new_opt, (const char* file, lxw_workbook_options* options),        \
      (file, options))                                                                           \
    X(void, worksheet_center_horizontally, (lxw_worksheet* s), (s))                              \
    X(void, worksheet_center_vertically, (lxw_worksheet* s), (s))                                \
    X(void, worksheet_fit_to_pages, (lxw_worksheet* s, uint16_t w, uint16_t h), (s, w, h))       \
    X(lxw_error, worksheet_merge_range,                                                          \
      (lxw_worksheet* s, lxw_row_t r1, lxw_col_t c1, lxw_row_t r2, lxw_col_t c2,                 \
       const char* text, lxw_format* f),                                                         \
      (s, r1, c1, r2, c2, text, f))                                                              \
    X(lxw_error, worksheet_set_column,                                                           \
      (lxw_worksheet* s, lxw_col_t c1, lxw_col_t c2, double width, lxw_format* f),               \
      (s, c1, c2, width, f))                                                                     \
    X(void, worksheet_set_landscape, (lxw_worksheet* s), (s))                                    \
    X(void, worksheet_set_margins,                                                               \
      (lxw_worksheet* s, double left, double right, double top, double bottom),                  \
      (s, left, right, top, bottom))                                                             \
    X(void, worksheet_set_paper, (lxw_worksheet* s, uint8_t paper), (s, paper))                  \
    X(void, worksheet_set_portrait, (lxw_worksheet* s), (s))                                     \
    X(lxw_error, worksheet_set_row, (lxw_worksheet* s, lxw_row_t r, double height, lxw_format* f), \
      (s, r, height, f))                                                                         \
    X(lxw_error, worksheet_write_blank, (lxw_worksheet* s, lxw_row_t r, lxw_col_t c, lxw_format* f), \
      (s, r, c, f))                                                                              \
    X(lxw_error, worksheet_write_number,                                                         \
      (lxw_worksheet* s, lxw_row_t r, lxw_col_t c, double v, lxw_format* f), (s, r, c, v, f))    \
    X(lxw_error, worksheet_write_string,                                                         \
      (lxw_worksheet* s, lxw_row_t r, lxw_col_t c, const char* v, lxw_format* f), (s, r, c, v, f))
// clang-format on

enum class Index { XLSXWRITER_FUNCTIONS(QINGHE_LAZY_INDEX) workbook_close };

// Gives the same LazyLibrary to every workbook function defined below, so they all work from one
// library object and not one each. It is built when this function is first called, and C++ lets
// only one thread build it while others wait. The definitions below pass this function by its
// name, so it has to be declared before them.
qinghe::LazyLibrary& xlsxwriter_library() {
    // Names and Index values have to stay in step. Both expand the same list and then add
    // workbook_close, so format_set_align stands at 0 in each and workbook_close at 31, after the
    // thirty-one listed functions. Reordering the list moves both together, while a name added by
    // hand to only one of them would shift it against the other. The names are those libxlsxwriter
    // exports and must be spelled exactly so.
    static qinghe::LazyLibrary library(QINGHE_XLSXWRITER_LIBRARY,
                                       {XLSXWRITER_FUNCTIONS(QINGHE_LAZY_NAME) "workbook_close"});
    return library;
}

}  // namespace

// Puts the accessor in front of a row's four parts. The row for format_set_bold becomes
// QINGHE_LAZY_DEFINE(xlsxwriter_library, void, format_set_bold, (lxw_format* f), (f)). The inner
// parentheses matter: worksheet_merge_range has seven parameters, which reach the macro as a
// single argument. The last part must name the parameters in their declared order, since it is the
// list handed on in the call.
#define DEFINE_XLSXWRITER(result, name, params, args) \
    QINGHE_LAZY_DEFINE(xlsxwriter_library, result, name, params, args)
// One definition for each row, at global scope, where xlsxwriter.h declares these functions. The
// result and parameter types of a row must match that header, because callers are compiled against
// its declarations. A further libxlsxwriter function needs a row before the program can call it
// this way. workbook_close stays out of the list since it names its own result for a missing
// library; libxlsxwriter writes the file on closing, so that is where an export learns that it
// failed.
XLSXWRITER_FUNCTIONS(DEFINE_XLSXWRITER)

// Without the library no workbook was made (workbook_new_opt gave none), so nothing was
// written either.
QINGHE_LAZY_DEFINE_OR(xlsxwriter_library, lxw_error, workbook_close, (lxw_workbook * workbook),
                      (workbook), LXW_ERROR_CREATING_XLSX_FILE)
