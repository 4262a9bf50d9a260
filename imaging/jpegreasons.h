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
// A decode whose plan needs more than `cap` bytes.
QString jpegTooLargeReason(const QSize &stored, qint64 needed, qint64 cap);

} // namespace vuk
