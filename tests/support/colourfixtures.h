#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// Colour-managed test fixtures: ICC profiles made with Little CMS, pictures of saturated
// colours, JPEGs with their profiles embedded, and the references that ImageMagick's
// -profile conversion makes of them at fixture-making time.
namespace vuk::test {

// Profiles made by Little CMS: sRGB, Adobe RGB (1998) (its primaries, D65, gamma 563/256),
// Display P3 (P3 primaries, D65, sRGB's curve), and sRGB with red and green swapped.
QByteArray srgbProfile();
QByteArray adobeRgbProfile();
QByteArray displayP3Profile();
QByteArray swappedRedGreenProfile();
// An RGB profile of the given primaries (x, y of red, green and blue), D65 white and one
// gamma for all three channels.
QByteArray rgbProfile(const QList<QPointF> &primaries, double gamma);
// A grey profile of D65 white and a gamma of 1.8.
QByteArray greyProfile();
// Ghostscript's CMYK profile as Debian's libgs-common installs it; empty when absent.
QByteArray cmykProfile();

// Eight saturated bars over hue sweeps at full and 60 % brightness and a grey ramp.
QImage colourBars(const QSize &size);
// A picture like a saturated photo: soft fields of strong colours with fine grain.
QImage saturatedPhoto(const QSize &size);

// `jpeg` with `profile` in APP2 "ICC_PROFILE" chunks of at most `chunkBytes` right after
// its SOI, written in the order `order` gives (sequence numbers from 1; all in order when
// empty), each saying that there are `count` chunks (their number when 0).
QByteArray withIccProfile(const QByteArray &jpeg, const QByteArray &profile, int chunkBytes = 65519,
                          const QList<int> &order = {}, int count = 0);

// Whether ImageMagick's convert can be run.
bool haveMagick();
// Runs `convert` with `arguments` in `folder`; false, with its messages in `error`, when it
// fails.
bool magick(const QString &folder, const QStringList &arguments, QString *error = nullptr);
// Reads a binary PPM, as convert writes `ppm:`; null when unreadable.
QImage readPpm(const QString &path);

} // namespace vuk::test
