// The lesson filter: one subject's or one teacher group's lessons shown on the board, or hidden.
#pragma once

#include <QString>
#include <QStringList>

namespace qinghe {

class OpenTimetable;
struct BoardWindows;
class StoreBatch;

enum class FilterMode { Subject, Group };

inline const QString kSubjectMode = QStringLiteral("分科目");
inline const QString kGroupMode = QStringLiteral("分组");

// 查看 | 指定科目课程: the grid page, the filter window's flag on.
void open_lesson_filter(OpenTimetable& tt, BoardWindows& windows);

// The full-time subjects, or the teacher groups, that the filter offers.
QStringList filter_choices(const StoreBatch& file, FilterMode mode);

// Shows only (`show_only`) or hides the lessons of the subject or of the group's teachers and
// returns the count label. The board's cells keep every lesson: only the views leave the
// filtered ones out, so a save, a run or a swap made meanwhile works on the whole timetable.
// In subject mode a hand-placed lesson always shows and is counted only when hiding.
QString apply_lesson_filter(OpenTimetable& tt, const StoreBatch& file, FilterMode mode,
                            bool show_only, const QString& name);

// The window closes: every lesson shows again, in the default layout.
void close_lesson_filter(OpenTimetable& tt, BoardWindows& windows);

}  // namespace qinghe
