#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tests/support/TestSupport.h"

// Runs a program (with arguments) with KOLVANE_SCREENSHOT=png in a sandboxed home and settings
// store; its exit code, or -1 when it did not end normally within a minute.
inline int RunForScreenshot(const QString& program, const QString& png, const TempDir& home,
                            const TempDir& config, const QStringList& arguments = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KOLVANE_SCREENSHOT", png);
    env.insert("HOME", QString::fromStdString(home.Path()));
    env.insert("KOLVANE_CONFIG_DIR", QString::fromStdString(config.Path()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(home.Path()));
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
