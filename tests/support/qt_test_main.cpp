#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/test_settings.h"

// The Qt tests draw offscreen, so that they run the same with and without a display; test
// discovery runs the binary without the test's environment.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Settings of this run alone, never the user's: a view the user chose in the program would
    // change what the tests see, and suites running side by side would share one file.
    const QString settingsFile = useOwnTestSettings(QStringLiteral("velmora-test"));

    // A modal window the test did not expect would wait forever: close it and fail.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a modal window was left open: " << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    watchdog.start(500);
    const int result = RUN_ALL_TESTS();
    removeOwnTestSettings(settingsFile);
    return result;
}
