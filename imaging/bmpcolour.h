#pragma once

#include "imaging/bmpheader.h"

#include <QByteArray>

namespace vuk {

class SafeFile;

// The ICC profile that a BMP's V4 or V5 header gives its pixels: the profile embedded in
// the file, or one made from a V4 header's calibration (the primaries that its endpoints
// name, each with its gamma, under daylight white). Empty where the pixels are sRGB: no
// colour space fields, sRGB or the system's colour space named, a calibration of sRGB's
// primaries with gammas near 2.2 (as writers fill in for sRGB) or one that makes no sense
// (zeros, say), a linked profile (a path on the writer's machine, never opened), and a
// profile that lies past the file's end, takes more than MaxIccProfileBytes or cannot be
// read. Thread-safe.
QByteArray bmpColourProfile(const BmpHeader &header, SafeFile &file);

// The profile of a V4 calibration alone; empty as above.
QByteArray calibratedRgbProfile(const BmpHeader &header);

// What converting the pixels into sRGB holds at most: the profile and its conversion; 0
// when the header gives the pixels no profile.
qint64 bmpColourMemory(const BmpHeader &header);

} // namespace vuk
