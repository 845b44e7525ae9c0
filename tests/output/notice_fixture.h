// A school whose teachers get teaching notices, and a printing that keeps each notice job.
#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QTextDocument>

#include "output/output_fixture.h"
#include "platform/printing.h"
#include "setup/assignment_grid.h"
#include "store/item_store.h"
#include "support/pdf_text.h"

namespace qinghe::test {

// small_school with a part-time duty for 欧阳明华, so one notice shows a "任...(折合课时...)".
inline FixtureSchool notice_school() {
    FixtureSchool s = small_school();
    s.subjects.append({QStringLiteral("图书管理"), {}, true, 4});
    s.teachers[3].assignments.append({QStringLiteral("兼职"), QStringLiteral("图书管理")});
    return s;
}

// Each job's name, plain text and paper, in the order they were started.
class RecordingPrinting final : public Printing {
  public:
    struct Job {
        QString name;
        QString text;
        DocumentPaper paper;
    };
    RecordingPrinting() { install_printing(this); }
    ~RecordingPrinting() override { install_printing(nullptr); }
    RecordingPrinting(const RecordingPrinting&) = delete;
    RecordingPrinting& operator=(const RecordingPrinting&) = delete;

    PrintOutcome print(const PrintPage&, const QString&) override {
        ADD_FAILURE() << "a notice is a document, not a page";
        return PrintOutcome::failed;
    }
    PrintOutcome print_documents(const QList<DocumentJob>& batch, DocumentPaper paper) override {
        for (const DocumentJob& job : batch)
            jobs.append({job.job, job.document->toPlainText(), paper});
        return PrintOutcome::printed;
    }
    // The teacher each notice was addressed to, read from its name line.
    QStringList names() const {
        QStringList out;
        for (const Job& job : jobs) {
            const QString line = job.text.split(u'\n').value(3);
            out.append(QString(line).remove(QStringLiteral("老师：")).remove(u' '));
        }
        return out;
    }

    QList<Job> jobs;
};

// The assignment grid by teachers as the assignment window shows it for the open timetable.
inline AssignmentGrid teacher_grid(const QString& path) {
    AssignmentGrid grid;
    grid.load_teacher_layout(StoreBatch(path, kDataPassword));
    return grid;
}

}  // namespace qinghe::test
