#pragma once

#include "imaging/jpegreader.h"

#include <QSize>
#include <QString>

namespace vuk {

class SafeFile;

// Why a JPEG cannot be read, in the user's language: one spelling of each reason for the
// planner and the decoder alike.

// A failed read of the headers (`header`) or of the picture. ReadError takes the file's
// own reason.
QString jpegFailureReason(JpegReader::Failure failure, const SafeFile *file, bool header);
// Wider or taller than an album can record.
QString jpegTooWideReason(const QSize &stored);
// A decode whose plan needs more than `cap` bytes.
QString jpegTooLargeReason(const QSize &stored, qint64 needed, qint64 cap);
QString jpegNoMemoryReason();

} // namespace vuk
