/*
 * Prints one album record as JSON on standard output. runDump sorts out the arguments with
 * fileArgument, reads the record, then has albumJson build the whole text in memory, with
 * appendJsonString quoting names and paths. Output starts only after the read has succeeded, so a
 * failed read leaves standard output empty. Wrong usage returns 2, a failed read or write 1.
 */
#include "cli/commands.h"

// Local
#include "cli/albumargument.h"
#include "cli/usage.h"
#include "core/displayname.h"

// Qt
#include <QByteArray>

// Std
#include <cstdio>

namespace vuk::cli {

namespace {

// QJsonObject would sort the keys; the dump keeps the record's own order. What a terminal
// would act on is escaped too, as JSON allows, so that a dump shown on one is safe.
void appendJsonString(QByteArray &out, const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            escaped += QStringLiteral("\\\"");
            break;
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        default:
            if (isTerminalControl(c.unicode()))
                escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    out.append('"');
    out.append(escaped.toUtf8());
    out.append('"');
}

const char *const dumpUsage =
    "使い方: vukalbum dump FILE.tp\n"
    "\n"
    "アルバムの記録 FILE.tp の 100 項目すべてを JSON で標準出力に表示します。\n";

QByteArray albumJson(const AlbumRec &album)
{
    QByteArray out = "{\"count\": " + QByteArray::number(album.ImgCount) + ", \"entries\": [\n";
    // Slots from ImgCount on are written too and may hold leftovers, so a consumer needs "count"
    // to tell them apart: with count 3, entries 0 to 2 are the album.
    for (int i = 0; i < AlbumRec::Capacity; ++i) {
        out.append("  {\"index\": " + QByteArray::number(i) + ", \"name\": ");
        appendJsonString(out, album.FileName[i]);
        out.append(", \"width\": " + QByteArray::number(album.ImgSize[i][0]));
        out.append(", \"height\": " + QByteArray::number(album.ImgSize[i][1]));
        out.append(", \"path\": ");
        appendJsonString(out, album.FilePath[i]);
        // JSON allows no comma after the last element, so index 99 closes without one.
        out.append(i + 1 < AlbumRec::Capacity ? "},\n" : "}\n");
    }
    out.append("]}\n");
    return out;
}

} // namespace

int runDump(const QList<QByteArray> &args)
{
    const FileArgument file = fileArgument(args);
    // Tested before the problem because both can be set: for "-x --help", fileArgument has already
    // noted -x when it meets --help.
    if (file.help)
        return printUsage(dumpUsage);
    if (!file.problem.isEmpty())
        return usageError("dump", file.problem, dumpUsage);
    const AlbumRead read = readAlbumArgument(file.path, false, "dump");
    if (!read.ok()) {
        sayError("dump", read.error);
        return 1;
    }
    const QByteArray json = albumJson(read.album);
    // fwrite may only fill stdio's buffer, so a full disk can first show at the flush; without it
    // a truncated dump could return 0.
    if (std::fwrite(json.constData(), 1, size_t(json.size()), stdout) != size_t(json.size()) ||
        std::fflush(stdout) != 0) {
        sayError("dump", QStringLiteral("標準出力に書き込めません。"));
        return 1;
    }
    return 0;
}

} // namespace vuk::cli
