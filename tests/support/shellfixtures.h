#pragma once

// Qt
#include <QByteArray>
#include <QString>

namespace vuk::test {

// A word for /bin/sh that printf turns into exactly `bytes`: QProcess passes arguments as
// QStrings, which cannot carry bytes that are not UTF-8, so such arguments go through a
// shell.
QString shellBytes(const QByteArray &bytes);

} // namespace vuk::test
