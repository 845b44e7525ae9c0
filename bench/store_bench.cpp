// How long a large timetable file takes to read back and to save, item by item against one batch,
// beside the floors of both: what reading, opening and decoding (or encoding, sealing and writing)
// the same file costs. Every store call reads the whole file, and decrypts and parses it unless the
// bytes are those of the document the store kept from its last read or write; every write seals
// and rewrites it, so a save of a few hundred items costs a few hundred whole-file rewrites.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/cipher.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "store/item_store.h"
#include "store/program_paths.h"

namespace qinghe {
namespace {

constexpr int kClasses = 60;
constexpr int kDays = 5;
constexpr int kPeriods = 8;
constexpr int kTeachers = 150;

const QStringList& subjects() {
    static const QStringList list = {
        QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语"),
        QStringLiteral("物理"), QStringLiteral("化学"), QStringLiteral("生物"),
        QStringLiteral("历史"), QStringLiteral("地理"), QStringLiteral("政治"),
        QStringLiteral("体育"), QStringLiteral("音乐"), QStringLiteral("美术")};
    return list;
}

const QStringList& grades() {
    static const QStringList list = {QStringLiteral("七年级"), QStringLiteral("八年级"),
                                     QStringLiteral("九年级")};
    return list;
}

QString teacher_name(int i) {
    static const QStringList surnames = {
        QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"), QStringLiteral("刘"),
        QStringLiteral("陈"), QStringLiteral("杨"), QStringLiteral("赵"), QStringLiteral("黄"),
        QStringLiteral("周"), QStringLiteral("吴")};
    static const QStringList given = {
        QStringLiteral("建国"), QStringLiteral("丽华"), QStringLiteral("志强"),
        QStringLiteral("秀英"), QStringLiteral("海燕"), QStringLiteral("国平"),
        QStringLiteral("文静"), QStringLiteral("红梅"), QStringLiteral("晓东"),
        QStringLiteral("明"),   QStringLiteral("芳"),   QStringLiteral("伟"),
        QStringLiteral("军"),   QStringLiteral("敏"),   QStringLiteral("磊")};
    return surnames[i % surnames.size()] + given[(i / surnames.size()) % given.size()];
}

QString class_name(int c) {
    return grades()[c / (kClasses / 3)] + QStringLiteral("(%1)班").arg(c % (kClasses / 3) + 1);
}

// The items of one save, in the order a save writes them.
struct Section {
    QString name;
    std::vector<std::pair<QString, QString>> items;
};

std::vector<Section> saved_sections() {
    QStringList placed;
    QStringList fixed;
    for (int c = 0; c < kClasses; ++c) {
        for (int col = 1; col <= kDays * kPeriods; ++col) {
            const int lesson = c * 7 + col;
            const QString record = QStringLiteral("%1,%2,%3,%4")
                                       .arg(c + 2)
                                       .arg(col)
                                       .arg(subjects()[lesson % subjects().size()])
                                       .arg(teacher_name(lesson % kTeachers));
            placed.append(record);
            if (lesson % 10 == 0) fixed.append(record);
        }
    }
    Section timetable{QStringLiteral("课程表"),
                      {{QStringLiteral("已排课表"), placed.join(u'|')},
                       {QStringLiteral("手工排课"), fixed.join(u'|')},
                       {QStringLiteral("已排节数"), QString::number(placed.size())}}};

    Section unplaced{QStringLiteral("未排课程"), {}};
    for (int t = 0; t < kTeachers; ++t) {
        unplaced.items.emplace_back(teacher_name(t), subjects()[t % subjects().size()]);
    }
    unplaced.items.emplace_back(QStringLiteral("未排总节数"), QString::number(kTeachers));
    return {timetable, unplaced};
}

// Sections a save leaves alone but which make the file as large as a real one.
std::vector<Section> other_sections() {
    Section assignments{QStringLiteral("教师任课设置"), {}};
    for (int t = 0; t < kTeachers; ++t) {
        const QString subject = subjects()[t % subjects().size()];
        const int first = (t * 2) % kClasses;
        const QString classes =
            QStringLiteral("%1 %2 5 节,%3 %2 5 节")
                .arg(class_name(first), subject, class_name((first + 1) % kClasses));
        assignments.items.emplace_back(teacher_name(t), QStringLiteral("12|") + classes);
    }
    Section school{QStringLiteral("学校名称"),
                   {{QStringLiteral("名称"), QStringLiteral("青禾中学")}}};
    Section classes{QStringLiteral("班级设置"), {}};
    for (const QString& grade : grades()) {
        classes.items.emplace_back(grade, QString::number(kClasses / 3));
    }
    Section subject_list{QStringLiteral("科目设置"), {}};
    for (int s = 0; s < subjects().size(); ++s) {
        subject_list.items.emplace_back(subjects()[s], QString::number(s < 3 ? 6 : 3));
    }
    Section conditions{QStringLiteral("条件设置"),
                       {{QStringLiteral("每周天数"), QString::number(kDays)},
                        {QStringLiteral("上午节数"), QStringLiteral("4")},
                        {QStringLiteral("下午节数"), QStringLiteral("4")},
                        {QStringLiteral("晚上节数"), QStringLiteral("0")}}};
    return {school, classes, subject_list, conditions, assignments};
}

// A program folder of its own holding one fully written timetable file.
class TimetableFile {
  public:
    TimetableFile() {
        if (!home_.isValid()) std::abort();
        qputenv("QINGHE_HOME", home_.path().toUtf8());
        QDir().mkpath(timetable_folder());
        path_ = timetable_folder() + QStringLiteral("/大课表.pk");
        QFile empty(path_);
        if (!empty.open(QIODevice::WriteOnly)) std::abort();
        empty.close();

        StoreBatch batch(path_, kDataPassword);
        for (const auto& sections : {other_sections(), saved_sections()}) {
            for (const Section& s : sections) {
                for (const auto& [key, value] : s.items) batch.write(s.name, key, value);
            }
        }
        if (!batch.commit()) std::abort();
    }

    const QString& path() const { return path_; }
    double bytes() const { return static_cast<double>(QFileInfo(path_).size()); }

  private:
    QTemporaryDir home_;
    QString path_;
};

void report_file(benchmark::State& state, const TimetableFile& file) {
    state.counters["file_bytes"] = file.bytes();
}

// Reads of a handful of items through the timetable's document, each through a whole-file read;
// the file does not change, so after the first round each read finds what the document kept.
void BM_LoadTimetable(benchmark::State& state) {
    TimetableFile file;
    const std::pair<QString, QString> keys[] = {
        {QStringLiteral("学校名称"), QStringLiteral("名称")},
        {QStringLiteral("条件设置"), QStringLiteral("每周天数")},
        {QStringLiteral("课程表"), QStringLiteral("已排课表")},
        {QStringLiteral("课程表"), QStringLiteral("手工排课")},
        {QStringLiteral("课程表"), QStringLiteral("已排节数")},
        {QStringLiteral("未排课程"), QStringLiteral("未排总节数")},
    };
    const StoreDocument document(file.path());
    for (auto _ : state) {
        for (const auto& [section, key] : keys) {
            benchmark::DoNotOptimize(document.read(section, key));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(keys)));
    report_file(state, file);
}
BENCHMARK(BM_LoadTimetable)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The save as one store call per item through the timetable's document: every call rewrites
// the whole file.
void BM_SaveItemByItem(benchmark::State& state) {
    TimetableFile file;
    const std::vector<Section> sections = saved_sections();
    const StoreDocument document(file.path());
    int64_t writes = 0;
    for (auto _ : state) {
        for (const Section& s : sections) {
            document.write(s.name);
            for (const auto& [key, value] : s.items) {
                if (!document.write(s.name, key, value)) {
                    state.SkipWithError("write refused");
                    return;
                }
            }
            writes += static_cast<int64_t>(s.items.size()) + 1;
        }
    }
    state.SetItemsProcessed(writes);
    report_file(state, file);
}
// Hundreds of synced file rewrites per save: a few rounds are enough to see the cost.
BENCHMARK(BM_SaveItemByItem)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same save through one batch: one read and one rewrite.
void BM_SaveOneBatch(benchmark::State& state) {
    TimetableFile file;
    const std::vector<Section> sections = saved_sections();
    int64_t writes = 0;
    for (auto _ : state) {
        StoreBatch batch(file.path(), kDataPassword);
        for (const Section& s : sections) {
            batch.write(s.name);
            for (const auto& [key, value] : s.items) batch.write(s.name, key, value);
            writes += static_cast<int64_t>(s.items.size()) + 1;
        }
        if (!batch.commit()) {
            state.SkipWithError("commit refused");
            return;
        }
    }
    state.SetItemsProcessed(writes);
    report_file(state, file);
}
BENCHMARK(BM_SaveOneBatch)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The floor of any open of the file: read its bytes, open the seal, decode the text.
void BM_OpenFloor(benchmark::State& state) {
    TimetableFile file;
    for (auto _ : state) {
        const auto bytes = read_whole_file(file.path());
        const auto plain = bytes ? decrypt_store_bytes(*bytes, kDataPassword) : std::nullopt;
        if (!plain) {
            state.SkipWithError("unreadable");
            return;
        }
        benchmark::DoNotOptimize(decode_gbk(*plain));
    }
    report_file(state, file);
}
BENCHMARK(BM_OpenFloor)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The floor of any save of the file: encode and seal its text, write it synced and rename it
// over the file (the same text, so every round writes the same file).
void BM_SaveFloor(benchmark::State& state) {
    TimetableFile file;
    const QString text = StoreBatch(file.path(), kDataPassword).plain_text();
    for (auto _ : state) {
        if (!write_whole_file(file.path(), encrypt_store_bytes(encode_gbk(text), kDataPassword))) {
            state.SkipWithError("write refused");
            return;
        }
    }
    report_file(state, file);
}
BENCHMARK(BM_SaveFloor)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
}  // namespace qinghe

BENCHMARK_MAIN();
