#pragma once

// Qt
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vuk::test {

// How a run of a program ended: its exit status, -1 when it did not end normally within a
// minute, and what it wrote on standard output (as bytes, and as text) and standard error.
struct Run
{
    int exitCode = -1;
    QByteArray outBytes;
    QString out;
    QString err;
};

// Runs `program` with `args` in `workingDirectory` (the test's own when empty), its standard
// input closed.
inline Run runProgram(const QString &program, const QStringList &args,
                      const QString &workingDirectory = {})
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(program, args);
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.outBytes);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// vukalbum, the program that $VUKALBUM names.
inline Run vukalbum(const QStringList &args, const QString &workingDirectory = {})
{
    return runProgram(qEnvironmentVariable("VUKALBUM"), args, workingDirectory);
}

// `script` run by /bin/sh, where $VUKALBUM names vukalbum: for arguments that are bytes
// rather than text (shellBytes).
inline Run shell(const QString &script, const QString &workingDirectory = {})
{
    return runProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, workingDirectory);
}

} // namespace vuk::test
