#include "core/recordedpath.h"

// Local
#include "core/cp932.h"

// Qt
#include <QStringList>

// Std
#include <algorithm>

// System
#include <sys/stat.h>

namespace vuk {

namespace {

bool namesEntry(const QByteArray &path)
{
    if (path.contains('\0'))
        return false;
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

qsizetype lastSeparator(const QString &path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

} // namespace

std::optional<QByteArray> recordedPathBytes(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QByteArray bytes;
    const QStringList components = path.split(QLatin1Char('/'));
    for (qsizetype c = 0; c < components.size(); ++c) {
        const QString &component = components.at(c);
        if (c > 0)
            bytes += '/';
        // The root's empty name, and the empty names of doubled separators ("//a.bmp").
        if (component.isEmpty())
            continue;
        const QByteArray utf8 = bytes + component.toUtf8();
        if (namesEntry(utf8)) {
            bytes = utf8;
            continue;
        }
        const std::optional<QByteArray> cp932 = encodeCp932(component);
        if (!cp932 || !namesEntry(bytes + *cp932))
            return std::nullopt;
        bytes += *cp932;
    }
    return bytes;
}

QString recordedFileName(const QString &path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString recordedFolder(const QString &path)
{
    const qsizetype at = lastSeparator(path);
    if (at < 0)
        return {};
    // "/a.bmp" lies in the root; so does "//a.bmp", the join of the root and a name.
    return at == 0 ? path.left(1) : path.left(at);
}

std::optional<QByteArray> findRecordedFile(const QString &path, const QString &recordFile)
{
    if (std::optional<QByteArray> bytes = recordedPathBytes(path))
        return bytes;
    const QString name = recordedFileName(path);
    if (recordFile.isEmpty() || name.isEmpty())
        return std::nullopt;
    return recordedPathBytes(recordedFolder(recordFile) + QLatin1Char('/') + name);
}

} // namespace vuk
