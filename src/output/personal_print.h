// Printing the class or teacher timetable shown in the class and teacher window.
#pragma once

#include "platform/printing.h"

namespace qinghe {

class OpenTimetable;
class PersonalTimetable;
class StoreBatch;

// The week shown without its 缓冲区 column, under "课   程   表", with the class and its class
// head, or the teacher and his weekly load.
PrintPage personal_timetable_page(const PersonalTimetable& view, const StoreBatch& file);

// 打印 of the window: the colours of picks and highlights are cleared first (they are not
// printed); the window keeps its 缓冲区 as it was.
PrintOutcome print_personal_timetable(OpenTimetable& tt, PersonalTimetable& view);

}  // namespace qinghe
