/*
 * Exports timetables into a workbook whose path the user chooses. Three commands share one run and
 * differ in the teacher list, the restriction to adjusted classes and the offered file name. The
 * run shows page 1, asks for the path, builds the workbook from the board and the file with
 * pending renames, and saves it. Success is announced only after the save has reported true.
 */
#include "output/timetable_export.h"

#include "output/timetable_workbook.h"
#include "platform/prompts.h"
#include "setup/rename.h"
#include "setup/setup_workbooks.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "timetable/open_timetable.h"

namespace qinghe {

using namespace export_texts;

namespace {

QStringList split_names(const QString& list) {
    QStringList out;
    // A list such as "a,b," splits into "a", "b" and an empty part; dropping empty parts avoids a
    // sheet for a teacher without a name.
    for (const QString& n : list.split(u','))
        if (!n.isEmpty()) out << n;
    return out;
}

// The busy pointer for the length of a run, also when it ends early.
class BusyPointer {
  public:
    explicit BusyPointer(Shell& shell) : shell_(shell) { shell_.set_busy(true); }
    ~BusyPointer() { shell_.set_busy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

  private:
    Shell& shell_;
};

}  // namespace

bool export_timetables_to_excel(OpenTimetable& tt, const QString& teacher_list, bool adjusted_only,
                                const QDate& today, const QString& what) {
    Shell& shell = tt.shell();
    if (shell.current_page() != 1) shell.show_page(1);
    const QString offered =
        offered_save_name({timetable_display_name(tt.current_timetable_path()), what},
                          workbook_texts::kWorkbookSuffix);
    const QString path = choose_save_path(kDialogCaption, kFilter, offered, with_workbook_suffix);
    if (path.isEmpty()) return false;

    // Created after the dialog has returned, so the pointer is not busy while the user chooses a
    // path, and a cancel never sets it.
    BusyPointer busy(shell);
    shell.set_status(3, kExporting);
    // The sheets are of the board, which shows a rename at once; so are the names beside them.
    const StoreBatch file = read_with_pending_renames(tt);
    const OptionsIni options;
    Workbook book = build_timetable_workbook(tt, file, options,
                                             {split_names(teacher_list), adjusted_only, today});
    // The build writes its progress into this field, so the last progress text is cleared before
    // saving.
    shell.set_status(4, QString());
    if (!book.save_as(path)) {
        shell.set_status(3, QString());
        report_workbook_not_written(path);
        return false;
    }
    shell.set_status(3, kExportDone);
    prompts().information(kFinished, QString());
    return true;
}

bool export_all_timetables(OpenTimetable& tt) {
    const StoreBatch file = read_with_pending_renames(tt);
    return export_timetables_to_excel(
        tt, file.read(QStringLiteral("教师任课设置"), QStringLiteral("教师名单")), false);
}

bool export_adjusted_timetables(OpenTimetable& tt) {
    // The logs supply the teachers here, while the true flag makes the builder skip classes that
    // the logs do not name.
    return export_timetables_to_excel(tt, tt.swap_logs.teachers(), true, QDate::currentDate(),
                                      QStringLiteral("调整的课表"));
}

bool export_group_timetables(OpenTimetable& tt, const QString& group_name) {
    // The members are read with pending renames applied, so their names match the lessons on the
    // board.
    const StoreBatch file = read_with_pending_renames(tt);
    return export_timetables_to_excel(tt, file.read(QStringLiteral("老师分组"), group_name), false,
                                      QDate::currentDate(), group_name + QStringLiteral("课表"));
}

}  // namespace qinghe
