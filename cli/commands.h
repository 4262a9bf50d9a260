#pragma once

#include <QByteArray>
#include <QList>

namespace vuk::cli {

// Each command takes its own arguments (without the command name) as the bytes the process
// was given, since paths need not be UTF-8, and returns the process's exit status:
// 0 success, 1 failure, 2 wrong usage.
int runDump(const QList<QByteArray> &args);
int runMake(const QList<QByteArray> &args);
int runCheck(const QList<QByteArray> &args);

} // namespace vuk::cli
