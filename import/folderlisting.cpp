#include "import/folderlisting.h"

// Local
#include "core/displayname.h"
#include "core/folderread.h"
#include "core/naturalcompare.h"

// std
#include <algorithm>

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

} // namespace

FolderListing listFolder(const QByteArray &folder, const QString &folderText,
                         const QString &patterns)
{
    FolderListing listing;
    const PatternList patternList(patterns);
    // An unnamable name is still matched, on a lossy decoding, so that the caller learns of
    // image files it cannot take.
    const auto matches = [&](const QByteArray &bytes) {
        const std::optional<QString> name = decodeFileName(bytes);
        return patternList.matches(name ? *name : QString::fromUtf8(bytes));
    };
    FolderRead read = readFolder(folder, folderText, FolderRead::Kind::Files, matches);
    if (!read.ok()) {
        listing.error = std::move(read.error);
        return listing;
    }
    for (const QByteArray &bytes : read.names) {
        if (std::optional<QString> name = decodeFileName(bytes))
            listing.entries.append({std::move(*name), bytes});
        else
            listing.unnamable.append(bytes);
    }
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) {
                  return naturalNameLess(a.name, a.nativeName, b.name, b.nativeName);
              });
    std::sort(listing.unnamable.begin(), listing.unnamable.end());
    return listing;
}

QList<QByteArray> nativePaths(const QByteArray &folder, const QList<FolderEntry> &entries,
                              qsizetype count)
{
    QList<QByteArray> paths;
    paths.reserve(count);
    for (qsizetype i = 0; i < count && i < entries.size(); ++i)
        paths.append(joinNativePath(folder, entries[i].nativeName));
    return paths;
}

} // namespace vuk
