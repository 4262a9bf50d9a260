#pragma once

// Qt
#include <QByteArray>

namespace vuk {

// The real path of a path's bytes: absolute, with symbolic links, "." and ".." resolved on
// the disk and no trailing slash, so that it names what was read from wherever it is used
// again. A path cleaned as text would not: with `link` pointing into another tree,
// "link/../imgs" reads one folder and names another.
struct RealPath
{
    QByteArray path; // empty when there is none
    int error = 0;   // why there is none: the errno of realpath(3)

    bool ok() const { return error == 0; }
};

RealPath realPath(const QByteArray &path);

} // namespace vuk
