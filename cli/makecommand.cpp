#include "cli/commands.h"

namespace vuk::cli {

int runMake(const QStringList &)
{
    return 2;
}

} // namespace vuk::cli
