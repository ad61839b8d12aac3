#pragma once
// Runs the built batch tool as a person or a script would and collects what it printed.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include "TestPaths.h"

namespace aztest {

struct CliResult {
    int code = -1;  // -1: crashed or did not finish
    QString out;
    QString err;
};

inline CliResult runCli(const QStringList &args,
                        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                        int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ARAZINOTA_CLI_PATH), args);
    p.waitForFinished(timeoutMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace aztest
