/*
 * Builds album records, and the bytes that stand for one, as test data. The one-image pair
 * describes the same album twice, as a structure and as bytes, so a change to one needs the same
 * change in the other. The sentinel is derived from the full album.
 */
#include "tests/support/recordfixtures.h"

namespace vuk::test {

AlbumRec oneImageAlbum()
{
    AlbumRec album;
    album.FileName[0] = QStringLiteral("a.bmp");
    album.ImgSize[0] = {640, 480};
    album.FilePath[0] = QStringLiteral("C:\\p\\a.bmp");
    album.ImgCount = 1;
    return album;
}

QByteArray oneImageRecord()
{
    // Each array takes 200 bytes plus its text: the names end at 2 + 5 + 198 = 205.
    const QByteArray rest(99 * 2, '\0'); // the 99 other counts or sizes, all zero
    QByteArray record;
    record += QByteArray::fromHex("0500") + "a.bmp" + rest;        // names from offset 0
    record += QByteArray::fromHex("8002") + rest;                  // widths from 205
    record += QByteArray::fromHex("e001") + rest;                  // heights from 405
    record += QByteArray::fromHex("0a00") + "C:\\p\\a.bmp" + rest; // paths from 605
    record += QByteArray::fromHex("0100");                         // the count at 815
    return record;
}

QByteArray recordField(const QByteArray &text)
{
    // A text of 300 bytes gives 2C 01.
    const char count[2] = {char(text.size() & 0xFF), char(text.size() >> 8)};
    return QByteArray(count, 2) + text;
}

AlbumRec fullAlbum(int16_t count)
{
    const QString names[] = {QStringLiteral("img%1.jpg"), QStringLiteral("写真%1.bmp"),
                             QStringLiteral("café%1.jpg"), QStringLiteral("ｶﾞｿﾞｳ%1～.bmp"),
                             QStringLiteral("\U0001F600%1.jpg")};
    AlbumRec album;
    for (int i = 0; i < AlbumRec::Capacity; ++i) {
        album.FileName[i] = names[i % 5].arg(i);
        // Stays within int16_t: widths run from -1000 to 2663, heights from 32767 down to -32078.
        album.ImgSize[i] = {int16_t(i * 37 - 1000), int16_t(32767 - i * 655)};
        album.FilePath[i] = QStringLiteral("/home/利用者/画像/") + album.FileName[i];
    }
    album.ImgSize[7] = {-32768, -1};
    album.ImgCount = count;
    return album;
}

AlbumRec sentinelAlbum()
{
    AlbumRec album = fullAlbum(42);
    album.FileName[99] = QStringLiteral("untouched");
    return album;
}

} // namespace vuk::test
