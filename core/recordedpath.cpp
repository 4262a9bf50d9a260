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
    return ::lstat(path.constData(), &info) == 0;
}

} // namespace

QByteArray nativeRecordedPath(const QString &path)
{
    QByteArray out;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '/';
        const QByteArray utf8 = parts[i].toUtf8();
        if (parts[i].isEmpty() || names(out + utf8)) {
            out += utf8;
            continue;
        }
        const std::optional<QByteArray> cp932 = encodeCp932(parts[i]);
        out += cp932 && *cp932 != utf8 && names(out + *cp932) ? *cp932 : utf8;
    }
    return out;
}

} // namespace vuk
