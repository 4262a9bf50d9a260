#pragma once

#include <QStringList>

namespace vuk::cli {

// Each command takes its own arguments (without the command name) and returns the
// process's exit status: 0 success, 1 failure, 2 wrong usage.
int runDump(const QStringList &args);
int runMake(const QStringList &args);

} // namespace vuk::cli
