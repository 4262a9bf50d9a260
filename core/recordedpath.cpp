#include "core/recordedpath.h"

// Local
#include "core/cp932.h"
#include "core/joinpath.h"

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

// `prefix` followed by `component` in UTF-8 where that names an entry, else in code page 932
// where that does.
std::optional<QByteArray> withComponent(const QByteArray &prefix, const QString &component)
{
    const QByteArray utf8 = prefix + component.toUtf8();
    if (namesEntry(utf8))
        return utf8;
    const std::optional<QByteArray> cp932 = encodeCp932(component);
    if (cp932 && namesEntry(prefix + *cp932))
        return prefix + *cp932;
    return std::nullopt;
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
        const std::optional<QByteArray> named = withComponent(bytes, component);
        if (!named)
            return std::nullopt;
        bytes = *named;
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

std::optional<QByteArray> findRecordedFile(const QString &path, const QByteArray &recordFile)
{
    if (std::optional<QByteArray> bytes = recordedPathBytes(path))
        return bytes;
    const QString name = recordedFileName(path);
    if (recordFile.isEmpty() || name.isEmpty())
        return std::nullopt;
    return withComponent(splitNativePath(recordFile).folder + '/', name);
}

} // namespace vuk
