/*
 * Builds a short Chinese guide as one HTML string and saves it in the program folder. The text
 * goes from help_page_html through to_crlf and the GBK encoder to write_whole_file, and the caller
 * gets the path back only when that write succeeded.
 */
#include "app/help_page.h"

#include <QDir>

#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "store/program_paths.h"
#include "timetable/program_name.h"

namespace qinghe {

QString help_page_path() {
    return program_folder() + QStringLiteral("/帮助.html");
}

QString help_page_html() {
    // The head names GBK, so it must change together with the encoding in write_help_page, or a
    // browser would garble the text. One arg call fills both %1 marks, and any new percent sign
    // followed by a digit would count as a marker too.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"GBK\">\n"
               "<title>%1 使用说明</title>\n"
               "<style>body{font-family:sans-serif;max-width:46em;margin:2em auto;"
               "line-height:1.7;color:#233}h1{color:#2e6b3a}h2{color:#3d7f3a;"
               "border-bottom:1px solid #cde;padding-bottom:.2em}</style>\n"
               "</head>\n<body>\n<h1>%1 使用说明</h1>\n"
               "<p>本程序用来编排和维护学校每周的课程表。每张课表保存在"
               "“课表文件”文件夹中的一个 .PKB 文件里,同一时间只打开一张课表。"
               "下面按一次排课的顺序,说明从新建课表到打印课表的主要步骤。</p>\n"
               "<h2>一、描述学校</h2>\n"
               "<p>点击工具栏的“新建”,填入课表名称,随后在“学校设置”窗口里选择学校类型、"
               "年级数、每周上课天数,并为每个年级填写班级数和上午、下午、晚上的节数。"
               "接着依次设置科目及各年级的周课时数(“科目”),再添加老师并安排每位老师"
               "任教的班级和科目(“任课”)。</p>\n"
               "<h2>二、设置条件</h2>\n"
               "<p>在“条件”里可以为科目、老师和班级设置排课限制,例如某科一天不超过几节、"
               "某位老师不排在某天。点击“设不排”后,在总课表上单击格子即可把它设为"
               "“不排”(灰色),再次单击取消;需要固定位置的课可以用“人工排”预先放好,"
               "自动排课不会移动这些课。</p>\n"
               "<h2>三、自动排课与调整</h2>\n"
               "<p>点击“自动排”,程序会在满足条件的前提下把所有课安排到一周里,完成后"
               "给出“排课完毕”的提示,并在状态栏显示已排和未排的节数。若结果不满意,"
               "可以再次自动排,程序会保留多次排课中最好的一次。排好后可以在总课表上"
               "单击两节课进行对调,用“检查”查找老师冲撞的课,用“班级表”把未排的课"
               "手动调整进课表。</p>\n"
               "<h2>四、保存、锁定与输出</h2>\n"
               "<p>排课结果只有在点击“保存”后才写入课表文件,退出程序时不会自动保存。"
               "排定的课表可以通过“文件|锁定课表”锁定,防止误改;也可以为课表设置打开"
               "密码。最后可以打印总课表,或把总课表、班级课表和教师课表导出为电子表格。"
               "</p>\n"
               "</body>\n</html>\n")
        .arg(kProgramName);
}

QString write_help_page() {
    // mkpath leaves an existing folder alone. Its result is not looked at, because the write below
    // decides alone between the path and an empty string.
    QDir().mkpath(program_folder());
    const QString path = help_page_path();
    if (!write_whole_file(path, encode_gbk(to_crlf(help_page_html())))) return {};
    return path;
}

}  // namespace qinghe
