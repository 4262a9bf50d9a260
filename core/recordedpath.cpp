#include "core/recordedpath.h"

// Local
#include "core/cp932.h"

// Qt
#include <QStringList>

// System
#include <sys/stat.h>

namespace vuk {

namespace {

bool names(const QByteArray &path)
{
    struct stat info;
    return !path.contains('\0') && ::lstat(path.constData(), &info) == 0;
}

} // namespace

std::optional<QByteArray> recordedPathBytes(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QByteArray out;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '/';
        if (parts[i].isEmpty()) // the root, and the empty name of "//img1.bmp"
            continue;
        if (const QByteArray utf8 = parts[i].toUtf8(); names(out + utf8)) {
            out += utf8;
            continue;
        }
        const std::optional<QByteArray> cp932 = encodeCp932(parts[i]);
        if (!cp932 || !names(out + *cp932))
            return std::nullopt;
        out += *cp932;
    }
    return out;
}

} // namespace vuk
