// The test programs' entry: a Qt application without a display and a program folder of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("QINGHE_HOME", home.path().toUtf8());
    // The test programs live apart from the program, so they name its .xls helper.
    qputenv("QINGHE_XLS_READER", QINGHE_XLS_READER);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
