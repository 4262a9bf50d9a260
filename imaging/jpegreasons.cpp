/*
 * Builds the Japanese sentences that tell the user why a JPEG cannot be read or is too large to
 * decode, so that every caller words the same failure alike.
 */
#include "imaging/jpegreasons.h"

#include "imaging/imagereasons.h"
#include "imaging/safefile.h"

namespace vuk {

namespace {

qint64 megabytes(qint64 bytes)
{
    // Rounds up, so a need just over a whole-megabyte cap never shows as equal to it: 1048577
    // bytes give 2, 1048576 give 1.
    return (bytes + (qint64(1) << 20) - 1) >> 20;
}

} // namespace

QString jpegFailureReason(JpegReader::Failure failure, const SafeFile *file, bool header)
{
    const QString otherwise = header ? QStringLiteral("JPEG ファイルとして読めません")
                                     : QStringLiteral("JPEG ファイルのデータが壊れています");
    switch (failure) {
    case JpegReader::Failure::Truncated:
        // During the header read, data that ends early means the file is not usable as a JPEG at
        // all, so it is not called truncated.
        return header ? otherwise : truncatedFileReason();
    case JpegReader::Failure::TooManyScans:
        return QStringLiteral("JPEG ファイルのスキャンが多すぎて読み込めません");
    case JpegReader::Failure::NoMemory:
        return noMemoryReason();
    case JpegReader::Failure::ReadError:
        return file ? file->error() : otherwise;
    default:
        return otherwise;
    }
}

QString jpegTooLargeReason(const QSize &stored, qint64 needed, qint64 cap)
{
    return QStringLiteral("画像が大きすぎて読み込めません（%1 × %2 ピクセル、展開に %3 MB "
                          "要り、ここでは %4 MB まで）")
        .arg(stored.width())
        .arg(stored.height())
        .arg(megabytes(needed))
        .arg(megabytes(cap));
}

} // namespace vuk
