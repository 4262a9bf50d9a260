/*
 * Copies the arguments after argv[0] as undecoded bytes, in their order.
 */
#include "app/programarguments.h"

namespace vuk {

QList<QByteArray> programArguments(int argc, char **argv)
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return arguments;
}

} // namespace vuk
