#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

// The program's settings for a test process alone, under Qt's test folder rather than the
// user's, named after the process id. Process ids come round again (every few suite runs
// where there are 32768 of them), and a run that was killed leaves its file behind, so the
// settings are cleared at the start rather than trusted to be new. Returns their file.
inline QString useOwnTestSettings(const QString& name)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("%1-%2").arg(name).arg(QCoreApplication::applicationPid()));
    QSettings settings;
    settings.clear();
    return settings.fileName();
}

// Once the process is done with them, so that they do not pile up in the test folder.
inline void removeOwnTestSettings(const QString& settingsFile)
{
    const QFileInfo file(settingsFile);
    QFile::remove(file.filePath());
    QDir().rmdir(file.path());
}
