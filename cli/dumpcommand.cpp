#include "cli/commands.h"

namespace vuk::cli {

int runDump(const QStringList &)
{
    return 2;
}

} // namespace vuk::cli
