/*
 * Resolves a path with realpath(3), copying the result before freeing the buffer the C library
 * allocated.
 */
#include "core/realpath.h"

// std
#include <cerrno>
#include <cstdlib>

namespace vuk {

RealPath realPath(const QByteArray &path)
{
    char *resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return {{}, errno};
    RealPath real{QByteArray(resolved), 0};
    std::free(resolved);
    return real;
}

} // namespace vuk
