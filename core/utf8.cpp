#include "core/utf8.h"

// Qt
#include <QStringDecoder>

namespace vuk {

std::optional<QString> decodeUtf8Strict(const QByteArray &bytes)
{
    // Stateless, so that a character cut off at the end is an error and not input kept back
    // for a next call that never comes.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace vuk
