#include "cli/commands.h"

// Local
#include "files/albumfile.h"

// Qt
#include <QByteArray>

// Std
#include <cstdio>

namespace vuk::cli {

namespace {

// QJsonObject would sort the keys; the dump keeps the record's own order.
void appendJsonString(QByteArray &out, const QString &text)
{
    out.append('"');
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (byte < 0x20)
                out.append(QByteArray("\\u00") +
                           QByteArray::number(byte, 16).rightJustified(2, '0'));
            else
                out.append(c);
        }
    }
    out.append('"');
}

QByteArray albumJson(const AlbumRec &album)
{
    QByteArray out = "{\"count\": " + QByteArray::number(album.ImgCount) + ", \"entries\": [\n";
    for (int i = 0; i < AlbumRec::Capacity; ++i) {
        out.append("  {\"index\": " + QByteArray::number(i) + ", \"name\": ");
        appendJsonString(out, album.FileName[i]);
        out.append(", \"width\": " + QByteArray::number(album.ImgSize[i][0]));
        out.append(", \"height\": " + QByteArray::number(album.ImgSize[i][1]));
        out.append(", \"path\": ");
        appendJsonString(out, album.FilePath[i]);
        out.append(i + 1 < AlbumRec::Capacity ? "},\n" : "}\n");
    }
    out.append("]}\n");
    return out;
}

void printError(const QString &message)
{
    std::fputs((QStringLiteral("vukalbum dump: ") + message + u'\n').toUtf8().constData(), stderr);
}

} // namespace

int runDump(const QStringList &args)
{
    if (args.size() != 1) {
        std::fputs("usage: vukalbum dump FILE.tp\n", stderr);
        return 2;
    }
    AlbumRec album;
    if (const QString error = readAlbumFile(args.first(), album); !error.isEmpty()) {
        printError(error);
        return 1;
    }
    const QByteArray json = albumJson(album);
    if (std::fwrite(json.constData(), 1, size_t(json.size()), stdout) != size_t(json.size()) ||
        std::fflush(stdout) != 0) {
        printError(QStringLiteral("標準出力に書き込めません。"));
        return 1;
    }
    return 0;
}

} // namespace vuk::cli
