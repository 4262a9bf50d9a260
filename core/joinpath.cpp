#include "core/joinpath.h"

#include <QFile>

namespace vuk {

QString joinPath(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

QByteArray joinNativePath(const QString &folder, const QByteArray &nativeName)
{
    return QFile::encodeName(folder) + '/' + nativeName;
}

} // namespace vuk
