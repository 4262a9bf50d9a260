#include "import/folderlisting.h"

#include "core/systemerror.h"

// Local
#include "core/displayname.h"
#include "core/naturalcompare.h"

// Qt
#include <QFile>

// System
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace vuk {

namespace {

// "*" any run of characters, "?" exactly one; both sides are case-folded already. A "*"
// of the pattern is always the wildcard, also where the name holds a "*" of its own.
bool wildcardMatch(const QList<uint> &pattern, const QList<uint> &name)
{
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == uint('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == uint('?') || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == uint('*'))
        ++p;
    return p == pattern.size();
}

class PatternList
{
public:
    explicit PatternList(const QString &patterns)
    {
        for (const QString &part : patterns.split(QLatin1Char(';'))) {
            const QString trimmed = part.trimmed();
            if (!trimmed.isEmpty())
                m_patterns.append(trimmed.toCaseFolded().toUcs4());
        }
    }

    // "*.jpg" also takes "photo.jpeg", the same format under its longer extension; no
    // other extension gets such an alias.
    bool matches(const QString &name) const
    {
        const QString folded = name.toCaseFolded();
        if (matchesExactly(folded.toUcs4()))
            return true;
        if (folded.endsWith(QLatin1String(".jpeg")))
            return matchesExactly((folded.chopped(5) + QLatin1String(".jpg")).toUcs4());
        return false;
    }

private:
    bool matchesExactly(const QList<uint> &name) const
    {
        return std::any_of(m_patterns.begin(), m_patterns.end(),
                           [&](const QList<uint> &p) { return wildcardMatch(p, name); });
    }

    QList<QList<uint>> m_patterns;
};

// stat, not lstat: a link to a regular file is a file, a dangling link is nothing.
bool isRegularFile(int dirFd, const dirent *entry)
{
    if (entry->d_type == DT_REG)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat st;
    return fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

QString readError(const QString &folder, int error)
{
    return QStringLiteral("フォルダ「%1」を読み込めません（%2）。")
        .arg(folder, systemErrorReason(error));
}

} // namespace

FolderListing listFolder(const QString &folder, const QString &patterns)
{
    return listFolder(QFile::encodeName(folder), folder, patterns);
}

FolderListing listFolder(const QByteArray &folder, const QString &folderText,
                         const QString &patterns)
{
    FolderListing listing;
    const PatternList patternList(patterns);

    DIR *dir = opendir(folder.constData());
    if (!dir) {
        listing.error = readError(folderText, errno);
        return listing;
    }
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(dir);
        if (!entry) {
            if (errno != 0)
                listing.error = readError(folderText, errno);
            break;
        }
        const QByteArray bytes(entry->d_name);
        // Hidden files stay out, and with them "." and "..", and the "._name" companions
        // that macOS leaves beside every file on foreign disks.
        if (bytes.startsWith('.'))
            continue;
        const std::optional<QString> name = decodeFileName(bytes);
        // An unnamable name is still matched, on a lossy decoding, so that the caller
        // learns of image files it cannot take.
        if (!patternList.matches(name ? *name : QString::fromUtf8(bytes)))
            continue;
        if (!isRegularFile(dirfd(dir), entry))
            continue;
        if (name)
            listing.entries.append({*name, bytes});
        else
            listing.unnamable.append(bytes);
    }
    closedir(dir);

    if (!listing.ok()) {
        listing.entries.clear();
        listing.unnamable.clear();
        return listing;
    }
    // Two different byte names may decode to one text (UTF-8 and CP932 spellings of the
    // same name); their bytes settle the order.
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) {
                  const int order = naturalCompare(a.name, b.name);
                  return order != 0 ? order < 0 : a.nativeName < b.nativeName;
              });
    std::sort(listing.unnamable.begin(), listing.unnamable.end());
    return listing;
}

} // namespace vuk
