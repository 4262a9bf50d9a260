/*
 * Converts an AlbumRec to and from the bytes of an album file. encodeAlbum builds the record in
 * memory and readAlbum walks the same fields in the same order, so a change to one needs the same
 * change in the other. writeAlbum and decodeAlbum wrap them for a device and a byte array.
 * Failures travel as message strings, an empty one meaning success.
 */
#include "core/albumcodec.h"

// Local
#include "core/recordtext.h"

// Qt
#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

namespace vuk {

namespace {

constexpr int MaxTextBytes = 0xFFFF;

QString notAnAlbum(const QString &reason)
{
    return QStringLiteral("アルバムファイルではありません（%1）。").arg(reason);
}

// Keeps the low 16 bits, low byte first: 300 becomes 2C 01. Signed sizes and unsigned byte counts
// can share it, but the caller must have checked the range.
void putInt16(QByteArray &out, int value)
{
    char bytes[2];
    qToLittleEndian<quint16>(quint16(value), bytes);
    out.append(bytes, 2);
}

// Returns the error for the user, empty when the text went in.
QString putText(QByteArray &out, const QString &text, const QString &what)
{
    const std::optional<QByteArray> bytes = encodeRecordText(text);
    if (!bytes)
        return QStringLiteral("%1 に文字として書けない部分があります。").arg(what);
    // The limit applies to the encoded bytes, not to the characters, because the count in front of
    // the text is what has to fit in 16 bits.
    if (bytes->size() > MaxTextBytes)
        return QStringLiteral("%1 が長すぎます（%2 バイト。記録できるのは %3 バイトまでです）。")
            .arg(what)
            .arg(bytes->size())
            .arg(MaxTextBytes);
    putInt16(out, int(bytes->size()));
    out.append(*bytes);
    return {};
}

// Reads the record field by field, so a device is never read past the record's end.
class RecordReader
{
public:
    explicit RecordReader(QIODevice &device) : m_device(device) {}

    // Leaves the value unchanged when fewer than two bytes can be read.
    bool int16(int16_t &value)
    {
        char bytes[2];
        if (m_device.read(bytes, 2) != 2)
            return false;
        value = qFromLittleEndian<qint16>(bytes);
        return true;
    }

    // Empty on success, else the reason.
    QString text(QString &value, const QString &what)
    {
        int16_t count = 0;
        if (!int16(count))
            return truncated();
        // Byte counts are unsigned, but int16 reads a signed value. A count of 40000 arrives as
        // -25536, and the cast turns it back into 40000.
        const qsizetype size = quint16(count);
        const QByteArray bytes = m_device.read(size);
        if (bytes.size() != size)
            return truncated();
        std::optional<QString> decoded = decodeRecordText(bytes);
        if (!decoded)
            return notAnAlbum(QStringLiteral("%1 の文字を読めません").arg(what));
        value = std::move(*decoded);
        return {};
    }

    static QString truncated() { return notAnAlbum(QStringLiteral("記録が途中で終わっています")); }

private:
    // Borrowed, not owned: the device must outlive the reader, and each read moves its position.
    QIODevice &m_device;
};

QString nameOf(int i)
{
    return QStringLiteral("%1 番目の画像のファイル名").arg(i + 1);
}

QString pathOf(int i)
{
    return QStringLiteral("%1 番目の画像のパス").arg(i + 1);
}

// Has no closing full stop, because notAnAlbum puts the text in parentheses; encodeAlbum adds the
// stop itself.
QString countOutOfRange(int count)
{
    return QStringLiteral("画像の数 %1 が 0 から %2 の範囲の外です")
        .arg(count)
        .arg(AlbumRec::Capacity);
}

} // namespace

EncodedAlbum encodeAlbum(const AlbumRec &album)
{
    if (album.ImgCount < 0 || album.ImgCount > AlbumRec::Capacity)
        return {{}, countOutOfRange(album.ImgCount) + QStringLiteral("。")};
    QByteArray out;
    // The size with all strings empty: 200 two-byte text counts, 200 two-byte sizes and the
    // two-byte image count make 802. Longer records grow the buffer.
    out.reserve(802);
    for (int i = 0; i < AlbumRec::Capacity; ++i) {
        if (QString error = putText(out, album.FileName[i], nameOf(i)); !error.isEmpty())
            return {{}, error};
    }
    // The file holds all widths before all heights, while memory pairs them per image. Images of
    // 640x480 and 800x600 are written as 640, 800, ... and later 480, 600, ...
    for (int dim = 0; dim < 2; ++dim) {
        for (const auto &size : album.ImgSize)
            putInt16(out, size[dim]);
    }
    for (int i = 0; i < AlbumRec::Capacity; ++i) {
        if (QString error = putText(out, album.FilePath[i], pathOf(i)); !error.isEmpty())
            return {{}, error};
    }
    putInt16(out, album.ImgCount);
    return {out, {}};
}

QString writeAlbum(const AlbumRec &album, QIODevice &device)
{
    const EncodedAlbum encoded = encodeAlbum(album);
    if (!encoded.ok())
        return encoded.error;
    // A short write counts as failure. Success means only that the device accepted the bytes;
    // flushing a buffered device is left to the caller.
    if (device.write(encoded.bytes) != encoded.bytes.size())
        return QStringLiteral("アルバムファイルを書き込めません（%1）。").arg(device.errorString());
    return {};
}

QString readAlbum(QIODevice &device, AlbumRec &out)
{
    RecordReader reader(device);
    // Filled apart from the caller's record and moved over only after the last check. The image
    // count comes at the end of the file, so a bad one is found when everything else has already
    // been read.
    AlbumRec album;
    for (int i = 0; i < AlbumRec::Capacity; ++i) {
        if (QString error = reader.text(album.FileName[i], nameOf(i)); !error.isEmpty())
            return error;
    }
    for (int dim = 0; dim < 2; ++dim) {
        for (auto &size : album.ImgSize) {
            if (!reader.int16(size[dim]))
                return RecordReader::truncated();
        }
    }
    for (int i = 0; i < AlbumRec::Capacity; ++i) {
        if (QString error = reader.text(album.FilePath[i], pathOf(i)); !error.isEmpty())
            return error;
    }
    if (!reader.int16(album.ImgCount))
        return RecordReader::truncated();
    if (album.ImgCount < 0 || album.ImgCount > AlbumRec::Capacity)
        return notAnAlbum(countOutOfRange(album.ImgCount));
    out = std::move(album);
    return {};
}

QString decodeAlbum(const QByteArray &bytes, AlbumRec &out)
{
    QBuffer buffer;
    // The data must be set before the buffer is opened, as QBuffer refuses to change it while
    // open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readAlbum(buffer, out);
}

} // namespace vuk
