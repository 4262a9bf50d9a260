#pragma once

#include <QString>

namespace vuk {

// A file system error number as a short Japanese reason for the user's messages.
QString systemErrorReason(int error);

} // namespace vuk
