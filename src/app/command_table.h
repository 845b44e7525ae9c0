// The main window's menus, pop-up menus and tool-bar buttons as data: where each sits, its
// caption, tip and picture, when it may be used, and which command it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "timetable/shell.h"

namespace qinghe {

// What a menu item or a tool-bar button runs; the main window knows how.
enum class Command : std::uint8_t {
    New,
    Open,
    Save,
    SaveAs,
    SetPassword,
    ClearPassword,
    ToggleLock,
    ChangeAttendancePassword,
    Exit,
    SchoolSetup,
    SubjectSettings,
    Assignments,
    TeacherGroups,
    ClassHeads,
    Conditions,
    ToggleExclusions,
    DeleteSubjectSettings,
    DeleteAssignments,
    DeleteConditions,
    DeleteExclusions,
    Options,
    HandPlacement,
    AutoSchedule,
    CheckClashes,
    ClassTimetable,
    TeacherTimetable,
    ClearRunResults,
    ClearAutoPlaced,
    ClearHandPlaced,
    DeletePlacedLessons,
    DeleteAdjustmentLogs,
    PrintMaster,
    ExportAll,
    ExportAdjusted,
    PeriodCounts,
    LessonFilter,
    DailyLimitCheck,
    WelcomePage,
    MasterPage,
    ToggleHeader,
    ToggleZoom,
    Attendance,
    AttendanceStatistics,
    About,
    HelpFile,
    PlayTutorial,
    TrayExit,
    // The tool bar's own ways: the lock guard asked first, the modes ended before a request,
    // a menu popped up under the button.
    SaveIfUnlocked,
    ConditionsIfUnlocked,
    ToggleExclusionsIfUnlocked,
    AutoScheduleAnew,
    PopUpCheckMenu,
    PopUpAttendanceMenu,
};

struct MenuItemRow {
    // The menu, its submenus and the caption: "设置|删除|科目设置信息". It names the item for
    // good, also where the window changes the caption (锁定课表 / 解锁课表).
    const char16_t* path;
    Command command;
    bool checkable = false;
    bool hidden = false;
    bool separator_before = false;
    // Stays available while an automatic scheduling request runs.
    bool while_scheduling = false;
    // The topic of Command::PlayTutorial.
    TutorialVideo topic = TutorialVideo::School;
};

// The menus not on the menu bar: the tool bar and the tray pop them up.
inline constexpr const char16_t* kCheckMenu = u"检查";
inline constexpr const char16_t* kTrayMenu = u"托盘";
inline constexpr const char16_t* kPopUpMenus[] = {kCheckMenu, kTrayMenu};
// On the menu bar, and popped up by the tool bar too.
inline constexpr const char16_t* kAttendanceMenu = u"考勤";

// Every menu item, in the order of the menus; a menu and a submenu appear where their first
// item does. The menu bar holds the menus in this order except the pop-up ones.
inline constexpr MenuItemRow kMenuItems[] = {
    {u"文件|新建", Command::New},
    {u"文件|打开", Command::Open},
    {u"文件|保存", Command::Save},
    {u"文件|另存为", Command::SaveAs},
    {u"文件|设置密码", Command::SetPassword},
    {u"文件|清除密码", Command::ClearPassword},
    {u"文件|锁定课表", Command::ToggleLock},
    {.path = u"文件|取消考勤密码", .command = Command::ChangeAttendancePassword, .hidden = true},
    {.path = u"文件|退出", .command = Command::Exit, .separator_before = true},
    {u"设置|学校信息", Command::SchoolSetup},
    {u"设置|科目信息", Command::SubjectSettings},
    {u"设置|教师任课", Command::Assignments},
    {u"设置|教师分组", Command::TeacherGroups},
    {u"设置|班主任", Command::ClassHeads},
    {u"设置|限制条件", Command::Conditions},
    {.path = u"设置|设置不排的节次", .command = Command::ToggleExclusions, .checkable = true},
    {u"设置|删除|科目设置信息", Command::DeleteSubjectSettings},
    {u"设置|删除|教师任课信息", Command::DeleteAssignments},
    {u"设置|删除|限制条件设置", Command::DeleteConditions},
    {u"设置|删除|不排节次设置", Command::DeleteExclusions},
    {u"设置|系统选项", Command::Options},
    {u"课表|人工预排", Command::HandPlacement},
    {u"课表|自动排课", Command::AutoSchedule},
    {u"课表|检查冲撞", Command::CheckClashes},
    {u"课表|打开班级课表", Command::ClassTimetable},
    {u"课表|打开老师课表", Command::TeacherTimetable},
    {u"课表|临时清除|排课缓存", Command::ClearRunResults},
    {u"课表|临时清除|自动排的课", Command::ClearAutoPlaced},
    {u"课表|临时清除|人工预排的课", Command::ClearHandPlaced},
    {u"课表|永久删除排好的课", Command::DeletePlacedLessons},
    {u"课表|删除调课记录", Command::DeleteAdjustmentLogs},
    {u"课表|打印|打印总课表", Command::PrintMaster},
    {u"课表|导出|所有课表", Command::ExportAll},
    {u"课表|导出|调整的课表", Command::ExportAdjusted},
    {u"查看|排课节数信息", Command::PeriodCounts},
    {u"查看|指定科目课程", Command::LessonFilter},
    {u"检查|冲撞的课程", Command::CheckClashes},
    {u"检查|一天超过设置的课程", Command::DailyLimitCheck},
    {.path = u"显示|欢迎页", .command = Command::WelcomePage, .while_scheduling = true},
    {.path = u"显示|表头换向", .command = Command::ToggleHeader, .checkable = true},
    {.path = u"显示|总课表", .command = Command::MasterPage, .while_scheduling = true},
    {.path = u"显示|缩放总表以全部显示", .command = Command::ToggleZoom, .while_scheduling = true},
    {u"考勤|登记考勤", Command::Attendance},
    {u"考勤|查询统计考勤", Command::AttendanceStatistics},
    {.path = u"帮助|关于", .command = Command::About, .while_scheduling = true},
    {.path = u"帮助|使用说明", .command = Command::HelpFile, .while_scheduling = true},
    {.path = u"帮助|视频教程|学校设置",
     .command = Command::PlayTutorial,
     .topic = TutorialVideo::School},
    {.path = u"帮助|视频教程|科目设置",
     .command = Command::PlayTutorial,
     .topic = TutorialVideo::Subjects},
    {.path = u"帮助|视频教程|任课设置",
     .command = Command::PlayTutorial,
     .topic = TutorialVideo::Assignments},
    {.path = u"帮助|视频教程|班主任设置",
     .command = Command::PlayTutorial,
     .topic = TutorialVideo::ClassHeads},
    {.path = u"帮助|视频教程|条件设置",
     .command = Command::PlayTutorial,
     .topic = TutorialVideo::Conditions},
    {.path = u"帮助|视频教程|不排与预排设置",
     .command = Command::PlayTutorial,
     .topic = TutorialVideo::Exclusions},
    {.path = u"帮助|视频教程|自动排课与调整",
     .command = Command::PlayTutorial,
     .topic = TutorialVideo::Scheduling},
    {.path = u"帮助|视频教程|日常考勤登记",
     .command = Command::PlayTutorial,
     .topic = TutorialVideo::Attendance},
    {.path = u"托盘|关于软件", .command = Command::About, .while_scheduling = true},
    {u"托盘|退出程序", Command::TrayExit},
};

// The tool-bar buttons in their order; a button's place is also its picture's
// (tool_bar_icon).
enum class ToolButton : std::uint8_t {
    New,
    Open,
    Save,
    Print,
    School,
    Subjects,
    Assignments,
    Conditions,
    Exclusions,
    HandPlacement,
    AutoSchedule,
    Header,
    Check,
    ClassTimetable,
    TeacherTimetable,
    MasterTimetable,
    Export,
    Attendance,
    Welcome,
    Zoom,
    Help,
};

struct ToolButtonRow {
    ToolButton button;
    const char16_t* name;
    const char16_t* tip;
    Command command;
    bool checkable = false;
};

// The tool bar's name; its buttons' object names are this, "|" and the button's name.
inline constexpr const char16_t* kToolBarName = u"工具条1";

inline constexpr ToolButtonRow kToolButtons[] = {
    {ToolButton::New, u"新建", u"创建新的课表文件", Command::New},
    {ToolButton::Open, u"打开", u"打开已有的课表文件", Command::Open},
    {ToolButton::Save, u"保存", u"保存课表", Command::SaveIfUnlocked},
    {ToolButton::Print, u"打印", u"打印总课表", Command::PrintMaster},
    {ToolButton::School, u"学校", u"设置学校、班级信息和上课节数等", Command::SchoolSetup},
    {ToolButton::Subjects, u"科目", u"设置科目和周课时数", Command::SubjectSettings},
    {ToolButton::Assignments, u"任课", u"添加老师名单、安排老师的任课", Command::Assignments},
    {ToolButton::Conditions, u"条件", u"设置排课的限制条件", Command::ConditionsIfUnlocked},
    {ToolButton::Exclusions, u"设不排", u"在总课表上点击设置不排课的节次",
     Command::ToggleExclusionsIfUnlocked, true},
    {ToolButton::HandPlacement, u"人工排", u"人工预排部分指定的课程", Command::HandPlacement},
    {ToolButton::AutoSchedule, u"自动排", u"电脑自动排课,人工预排的课不受影响",
     Command::AutoScheduleAnew},
    {ToolButton::Header, u"换表头", u"切换总课表表头的方向", Command::ToggleHeader, true},
    {ToolButton::Check, u"检查", u"检查总表是否冲撞或是否符合设置的条件", Command::PopUpCheckMenu},
    {ToolButton::ClassTimetable, u"班级表", u"打开班级课表进行查看和调整", Command::ClassTimetable},
    {ToolButton::TeacherTimetable, u"教师表", u"打开教师课表", Command::TeacherTimetable},
    {ToolButton::MasterTimetable, u"总课表", u"查看总课表", Command::MasterPage},
    {ToolButton::Export, u"导出", u"将总课表、班级课表、教师课表导出电子表格", Command::ExportAll},
    {ToolButton::Attendance, u"考勤", u"登记请假和安排代课", Command::PopUpAttendanceMenu},
    {ToolButton::Welcome, u"欢迎页", u"显示本软件欢迎页面", Command::WelcomePage},
    {ToolButton::Zoom, u"缩放", u"缩小或放大总课表", Command::ToggleZoom, true},
    {ToolButton::Help, u"帮助", u"打开帮助文件", Command::HelpFile},
};

inline constexpr int kToolButtonCount = static_cast<int>(std::size(kToolButtons));

inline constexpr const ToolButtonRow& tool_button_row(ToolButton button) {
    return kToolButtons[static_cast<std::size_t>(button)];
}

// A button is found by its place: the rows keep the order of ToolButton.
constexpr bool tool_buttons_in_order() {
    for (int i = 0; i < kToolButtonCount; ++i) {
        if (static_cast<int>(kToolButtons[i].button) != i) return false;
    }
    return true;
}
static_assert(tool_buttons_in_order());

}  // namespace qinghe
