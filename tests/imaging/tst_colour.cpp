#include "imaging/imageload.h"
#include "tests/support/bmpfixtures.h"
#include "tests/support/colourfixtures.h"
#include "tests/support/jpegfixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <turbojpeg.h>

#include <memory>

using namespace vuk;
using namespace vuk::test;

namespace {

const QSize PictureSize(320, 240);
const QSize ThumbBox(80, 80);

QImage pictureNamed(const QString &name)
{
    return name == QLatin1String("bars") ? colourBars(PictureSize) : saturatedPhoto(PictureSize);
}

QString describe(double mean)
{
    return QString::number(mean, 'f', 2);
}

// Fixed-point endpoints of a V4 calibration: each primary's chromaticity x, y, z.
QList<qint32> endpointsOf(const QList<QPointF> &primaries)
{
    QList<qint32> endpoints;
    for (const QPointF &p : primaries)
        for (const double v : {p.x(), p.y(), 1 - p.x() - p.y()})
            endpoints.append(qint32(std::lround(v * (1 << 30))));
    return endpoints;
}

const QList<QPointF> AdobePrimaries = {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}};

} // namespace

Q_DECLARE_METATYPE(vuk::test::BmpColourSpace)

class TestColour : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void embeddedProfiles_data();
    void embeddedProfiles();
    void cmykProfiles_data();
    void cmykProfiles();
    void greyProfile();
    void unusableProfilesAreIgnored_data();
    void unusableProfilesAreIgnored();
    void bmpColourSpaces_data();
    void bmpColourSpaces();
    void shownInTheScreensColours();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QByteArray local(const QString &name) const { return QFile::encodeName(path(name)); }
    void write(const QString &name, const QByteArray &bytes);
    // Runs convert in the sandbox; the test fails when it does.
    void convert(const QStringList &arguments);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestColour::init()
{
    if (!haveMagick())
        QSKIP("ImageMagick's convert makes the references; it is not installed");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    write(QStringLiteral("srgb.icc"), srgbProfile());
}

void TestColour::write(const QString &name, const QByteArray &bytes)
{
    QVERIFY(writeFile(path(name), bytes));
}

void TestColour::convert(const QStringList &arguments)
{
    QString error;
    QVERIFY2(magick(m_dir->path(), arguments, &error), qPrintable(error));
}

void TestColour::embeddedProfiles_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<bool>("bmp");
    const struct
    {
        const char *name;
        QByteArray profile;
    } spaces[] = {{"Adobe RGB", adobeRgbProfile()}, {"Display P3", displayP3Profile()}};
    for (const auto &space : spaces) {
        for (const char *picture : {"bars", "photo"}) {
            QTest::addRow("%s %s, JPEG", space.name, picture)
                << QString(picture) << space.profile << false;
            QTest::addRow("%s %s, BMP", space.name, picture)
                << QString(picture) << space.profile << true;
        }
    }
}

// A picture converted from sRGB into a wider colour space, its profile embedded, makes the
// thumbnail that the sRGB picture makes, and at full size ImageMagick's conversion of it
// back into sRGB.
void TestColour::embeddedProfiles()
{
    QFETCH(QString, picture);
    QFETCH(QByteArray, profile);
    QFETCH(bool, bmp);
    write(QStringLiteral("space.icc"), profile);
    QVERIFY(pictureNamed(picture).save(path(QStringLiteral("original.ppm"))));
    const QString original = bmp ? QStringLiteral("original.bmp") : QStringLiteral("original.jpg");
    const QString profiled = bmp ? QStringLiteral("profiled.bmp") : QStringLiteral("profiled.jpg");
    if (bmp) {
        convert({"original.ppm", "-profile", "srgb.icc", "-profile", "space.icc", "converted.ppm"});
        write(original, encodeBmp(pictureNamed(picture)));
        write(profiled, encodeV5Bmp(readPpm(path(QStringLiteral("converted.ppm"))),
                                    {0x4D424544, {}, {}, profile}));
    } else {
        convert({"original.ppm", "-quality", "95", original});
        convert({"original.ppm", "-profile", "srgb.icc", "-profile", "space.icc", "-quality", "95",
                 profiled});
    }
    convert({profiled, "-profile", "srgb.icc", "reference.ppm"});

    const ImageLoad thumbnail = loadImage(local(profiled), ThumbBox);
    const ImageLoad expected = loadImage(local(original), ThumbBox);
    QVERIFY2(thumbnail.ok(), qPrintable(thumbnail.error));
    QVERIFY2(expected.ok(), qPrintable(expected.error));
    const double error = meanChannelDifference(thumbnail.image, expected.image);
    QVERIFY2(error <= 4, qPrintable(describe(error)));

    const ImageLoad whole = loadImage(local(profiled), QSize());
    const double fromReference =
        meanChannelDifference(whole.image, readPpm(path(QStringLiteral("reference.ppm"))));
    QVERIFY2(fromReference <= 1.5, qPrintable(describe(fromReference)));
}

void TestColour::cmykProfiles_data()
{
    QTest::addColumn<bool>("ycck");
    QTest::newRow("CMYK") << false;
    QTest::newRow("YCCK") << true;
}

// A CMYK or YCCK JPEG with its CMYK profile is converted through it, as ImageMagick
// converts it.
void TestColour::cmykProfiles()
{
    QFETCH(bool, ycck);
    const QByteArray profile = cmykProfile();
    if (profile.isEmpty())
        QSKIP("No CMYK profile here (Ghostscript's, in libgs-common)");
    write(QStringLiteral("cmyk.icc"), profile);
    QVERIFY(colourBars(PictureSize).save(path(QStringLiteral("original.ppm"))));
    convert({"original.ppm", "-profile", "srgb.icc", "-profile", "cmyk.icc", "-quality", "95",
             "cmyk.jpg"});
    QString jpeg = QStringLiteral("cmyk.jpg");
    if (ycck) {
        // The same inks, stored inverted as Adobe stores them, in a YCCK JPEG of our own.
        convert({"cmyk.jpg", "-depth", "8", "cmyk:inks.raw"});
        QFile raw(path(QStringLiteral("inks.raw")));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QByteArray inks = raw.readAll();
        QCOMPARE(inks.size(), qsizetype(PictureSize.width()) * PictureSize.height() * 4);
        for (char &c : inks)
            c = char(255 - uchar(c));
        const std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitCompress(), tjDestroy);
        uchar *out = nullptr;
        unsigned long length = 0;
        QCOMPARE(tjCompress2(tj.get(), reinterpret_cast<const uchar *>(inks.constData()),
                             PictureSize.width(), PictureSize.width() * 4, PictureSize.height(),
                             TJPF_CMYK, &out, &length, TJSAMP_444, 95, 0),
                 0);
        const QByteArray plain(reinterpret_cast<const char *>(out), qsizetype(length));
        tjFree(out);
        jpeg = QStringLiteral("ycck.jpg");
        // Split over chunks of 60,000 bytes, as large profiles come.
        write(jpeg, withIccProfile(plain, profile, 60000));
    }
    convert({jpeg, "-profile", "srgb.icc", "reference.ppm"});
    const ImageLoad whole = loadImage(local(jpeg), QSize());
    QVERIFY2(whole.ok(), qPrintable(whole.error));
    const double error =
        meanChannelDifference(whole.image, readPpm(path(QStringLiteral("reference.ppm"))));
    QVERIFY2(error <= 1.5, qPrintable(describe(error)));
}

// A grey JPEG with a grey profile comes out as ImageMagick converts it.
void TestColour::greyProfile()
{
    write(QStringLiteral("grey.icc"), test::greyProfile());
    QVERIFY(colourBars(PictureSize)
                .convertToFormat(QImage::Format_Grayscale8)
                .save(path(QStringLiteral("grey.pgm"))));
    convert({"grey.pgm", "-quality", "95", "plain.jpg"});
    QFile plain(path(QStringLiteral("plain.jpg")));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    write(QStringLiteral("grey.jpg"), withIccProfile(plain.readAll(), test::greyProfile()));
    convert({"grey.jpg", "-profile", "srgb.icc", "reference.ppm"});
    const ImageLoad whole = loadImage(local(QStringLiteral("grey.jpg")), QSize());
    QVERIFY2(whole.ok(), qPrintable(whole.error));
    const QImage reference = readPpm(path(QStringLiteral("reference.ppm")));
    const double error = meanChannelDifference(whole.image, reference);
    QVERIFY2(error <= 1.5, qPrintable(describe(error)));
    // Gamma 1.8 shown in sRGB's curve: the mid-grey of the ramp is lighter than stored.
    const QPoint middle(PictureSize.width() / 2, PictureSize.height() - 5);
    const ImageLoad stored = loadImage(local(QStringLiteral("plain.jpg")), QSize());
    QVERIFY(qRed(whole.image.pixel(middle)) > qRed(stored.image.pixel(middle)) + 5);
}

void TestColour::unusableProfilesAreIgnored_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QByteArray>("expected"); // what it decodes as

    const QByteArray plain = encodeJpeg(saturatedPhoto(PictureSize));
    const QByteArray adobe = adobeRgbProfile();
    // Three chunks, so that their order and numbers can go wrong.
    const int chunk = int(adobe.size() + 2) / 3;
    const QByteArray inOrder = withIccProfile(plain, adobe, chunk);
    QByteArray garbage(3000, '\0');
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char(i * 37 + 11);
    QByteArray tagsPastTheEnd = adobe;
    tagsPastTheEnd[128] = char(0x7F); // the tag table's count, after the 128-byte header

    QTest::newRow("chunks out of order")
        << withIccProfile(plain, adobe, chunk, {2, 3, 1}) << inOrder;
    QTest::newRow("sRGB") << withIccProfile(plain, srgbProfile()) << plain;
    QTest::newRow("garbage") << withIccProfile(plain, garbage) << plain;
    QTest::newRow("cut in half") << withIccProfile(plain, adobe.left(adobe.size() / 2)) << plain;
    QTest::newRow("tags past its end") << withIccProfile(plain, tagsPastTheEnd) << plain;
    QTest::newRow("a CMYK profile on RGB")
        << withIccProfile(plain, cmykProfile().isEmpty() ? garbage : cmykProfile()) << plain;
    QTest::newRow("a chunk missing") << withIccProfile(plain, adobe, chunk, {1, 3}) << plain;
    QTest::newRow("a chunk twice") << withIccProfile(plain, adobe, chunk, {1, 2, 2, 3}) << plain;
    QTest::newRow("counts that disagree")
        << withIccProfile(plain, adobe, chunk, {1, 2, 3}, 4) << plain;
}

// A profile that cannot be used costs nothing but its colours: the picture is shown as its
// pixels say, to the bit, never refused. Chunks come together by their numbers.
void TestColour::unusableProfilesAreIgnored()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QByteArray, expected);
    write(QStringLiteral("a.jpg"), jpeg);
    write(QStringLiteral("b.jpg"), expected);
    for (const QSize &box : {ThumbBox, QSize()}) {
        const ImageLoad load = loadImage(local(QStringLiteral("a.jpg")), box);
        const ImageLoad want = loadImage(local(QStringLiteral("b.jpg")), box);
        QVERIFY2(load.ok(), qPrintable(load.error));
        QVERIFY2(want.ok(), qPrintable(want.error));
        QCOMPARE(load.image, want.image);
    }
}

void TestColour::bmpColourSpaces_data()
{
    QTest::addColumn<BmpColourSpace>("space");
    QTest::addColumn<QByteArray>("converter"); // the profile that ImageMagick converts into
    QTest::addColumn<int>("bitCount");

    const QByteArray adobe = adobeRgbProfile();
    const QByteArray none;
    // 563/256 in 16.16.
    const QList<quint32> adobeGamma(3, 144128);
    QTest::newRow("embedded") << BmpColourSpace{0x4D424544, {}, {}, adobe} << adobe << 24;
    QTest::newRow("embedded, 8-bit") << BmpColourSpace{0x4D424544, {}, {}, adobe} << adobe << 8;
    QTest::newRow("calibrated") << BmpColourSpace{0, endpointsOf(AdobePrimaries), adobeGamma, {}}
                                << rgbProfile(AdobePrimaries, 144128 / 65536.0) << 24;
    // What writers fill in for sRGB: its primaries, gamma 1/2.2.
    QTest::newRow("calibrated as sRGB")
        << BmpColourSpace{0,
                          endpointsOf({{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}),
                          QList<quint32>(3, 29789),
                          {}}
        << none << 24;
    QTest::newRow("calibration of zeros") << BmpColourSpace{0, {}, {}, {}} << none << 24;
    QTest::newRow("sRGB named") << BmpColourSpace{} << none << 24;
    QTest::newRow("linked, never opened")
        << BmpColourSpace{0x4C494E4B, {}, {}, QByteArray("/etc/passwd\0", 12)} << none << 24;
    QTest::newRow("garbage embedded")
        << BmpColourSpace{0x4D424544, {}, {}, QByteArray(500, 'x')} << none << 24;
}

// A BMP's embedded profile or calibration converts its pixels (a palette's colours alone
// where it has one), read whole and streamed alike; a header that names sRGB, a linked
// file or a profile that cannot be read leaves them as they are.
void TestColour::bmpColourSpaces()
{
    QFETCH(BmpColourSpace, space);
    QFETCH(QByteArray, converter);
    QFETCH(int, bitCount);
    // An 8-bit picture keeps its indices: only its palette's colours are converted.
    QImage picture = saturatedPhoto(PictureSize);
    if (bitCount == 8)
        picture = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QImage colours = picture;
    if (bitCount == 8) {
        colours = QImage(int(picture.colorCount()), 1, QImage::Format_RGB32);
        for (int i = 0; i < picture.colorCount(); ++i)
            colours.setPixel(i, 0, picture.color(i));
    }
    QVERIFY(colours.save(path(QStringLiteral("original.ppm"))));
    QImage stored = picture;
    if (!converter.isEmpty()) {
        write(QStringLiteral("space.icc"), converter);
        convert({"original.ppm", "-profile", "srgb.icc", "-profile", "space.icc", "stored.ppm"});
        const QImage converted = readPpm(path(QStringLiteral("stored.ppm")));
        if (bitCount == 8) {
            QList<QRgb> table;
            for (int i = 0; i < converted.width(); ++i)
                table.append(converted.pixel(i, 0));
            stored.setColorTable(table);
        } else {
            stored = converted;
        }
    }
    write(QStringLiteral("space.bmp"), encodeV5Bmp(stored, space, bitCount));
    write(QStringLiteral("plain.bmp"), encodeBmp(stored, {.bitCount = bitCount}));
    write(QStringLiteral("original.bmp"), encodeBmp(picture, {.bitCount = bitCount}));

    // At full size the streamed read reduces nothing: it gives the whole read's pixels.
    LoadLimits streaming;
    streaming.maxDecodedBytes = 0;
    const ImageLoad full = loadImage(local(QStringLiteral("space.bmp")), QSize());
    const ImageLoad streamed =
        loadImage(local(QStringLiteral("space.bmp")), PictureSize, streaming);
    QVERIFY2(full.ok(), qPrintable(full.error));
    QCOMPARE(streamed.image, full.image);
    const ImageLoad whole = loadImage(local(QStringLiteral("space.bmp")), ThumbBox);
    if (converter.isEmpty()) {
        QCOMPARE(whole.image, loadImage(local(QStringLiteral("plain.bmp")), ThumbBox).image);
    } else {
        const ImageLoad expected = loadImage(local(QStringLiteral("original.bmp")), ThumbBox);
        const double error = meanChannelDifference(whole.image, expected.image);
        QVERIFY2(error <= 4, qPrintable(describe(error)));
    }
}

// The viewer shows a picture in the screen's colours: a picture without a profile is
// taken as sRGB, one with a profile from its own, and both come out as ImageMagick's
// conversion into the screen's profile (here one that swaps red and green) makes them.
// Either profile, where it cannot be read, counts as sRGB.
void TestColour::shownInTheScreensColours()
{
    const QByteArray screen = swappedRedGreenProfile();
    write(QStringLiteral("screen.icc"), screen);
    write(QStringLiteral("adobe.icc"), adobeRgbProfile());
    QVERIFY(colourBars(PictureSize).save(path(QStringLiteral("original.ppm"))));
    convert({"original.ppm", "-quality", "95", "plain.jpg"});
    convert({"original.ppm", "-profile", "srgb.icc", "-profile", "adobe.icc", "-quality", "95",
             "adobe.jpg"});
    for (const QString &name : {QStringLiteral("plain.jpg"), QStringLiteral("adobe.jpg")}) {
        convert({name, "-profile", "srgb.icc", "-profile", "screen.icc", "reference.ppm"});
        const ImageLoad shown = loadImageForDisplay(local(name), PictureSize, screen);
        QVERIFY2(shown.ok(), qPrintable(shown.error));
        const double error =
            meanChannelDifference(shown.image, readPpm(path(QStringLiteral("reference.ppm"))));
        QVERIFY2(error <= 1.5, qPrintable(name + ": " + describe(error)));
        // The red bar comes out green.
        const QRgb red = shown.image.pixel(PictureSize.width() * 11 / 16, 10);
        QVERIFY2(qGreen(red) > 200 && qRed(red) < 60, qPrintable(QString::number(red, 16)));
    }
    // A screen profile that cannot be read is sRGB: the picture's own profile still counts.
    const QByteArray broken = screen.left(100);
    for (const QString &name : {QStringLiteral("plain.jpg"), QStringLiteral("adobe.jpg")})
        QCOMPARE(loadImageForDisplay(local(name), PictureSize, broken).image,
                 loadImageForDisplay(local(name), PictureSize).image);
    // A picture profile that cannot be read is sRGB: the screen's still counts.
    QFile plain(path(QStringLiteral("plain.jpg")));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    write(QStringLiteral("broken.jpg"), withIccProfile(plain.readAll(), broken));
    QCOMPARE(loadImageForDisplay(local(QStringLiteral("broken.jpg")), PictureSize, screen).image,
             loadImageForDisplay(local(QStringLiteral("plain.jpg")), PictureSize, screen).image);
}

QTEST_GUILESS_MAIN(TestColour)
#include "tst_colour.moc"
