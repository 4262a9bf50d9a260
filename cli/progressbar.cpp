/*
 * Draws one progress line on a terminal and rewrites it in place. update replaces the line,
 * message erases it before printing a lasting one, and finish erases it for good; m_shown links
 * them by recording whether a bar is there to erase. Texts are written as they come, so callers
 * must escape control characters first.
 */
#include "cli/progressbar.h"

// Qt
#include <QList>

// System
#include <sys/ioctl.h>
#include <unistd.h>

// std
#include <algorithm>

namespace vuk::cli {

namespace {

// Columns a character takes in a terminal: CJK and full-width forms two, the half-width
// katakana of the program's own texts one.
int cellWidth(char32_t c)
{
    if (c >= 0xff61 && c <= 0xff9f)
        return 1;
    if ((c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf) ||
        (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) ||
        (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
        (c >= 0xffe0 && c <= 0xffe6) || c >= 0x20000)
        return 2;
    return 1;
}

// `text` cut to at most `width` columns, an ellipsis marking the cut.
QString fitted(const QString &text, int width)
{
    const QList<uint> codes = text.toUcs4();
    int used = 0;
    for (const uint c : codes)
        used += cellWidth(c);
    if (used <= width)
        return text;
    QString out;
    used = 0;
    // Three columns are held back for the dots, and a wide character that would cross the limit is
    // left out whole. Six あ (12 columns) cut to 10 keep three: a fourth would reach 8, over the 7
    // allowed.
    for (const uint c : codes) {
        if (used + cellWidth(c) > width - 3)
            break;
        used += cellWidth(c);
        out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    }
    return out + QStringLiteral("...");
}

} // namespace

ProgressBar::ProgressBar(std::FILE *stream) : m_stream(stream), m_terminal(::isatty(fileno(stream)))
{
}

int ProgressBar::columns() const
{
    winsize size{};
    if (::ioctl(fileno(m_stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

void ProgressBar::update(int done, int total, const QString &name)
{
    if (!m_terminal)
        return;
    const int width = columns();
    const int barWidth = std::max(10, std::min(40, width / 3));
    // At 80 columns the bar is 26 wide, so 30 of 100 fills 7 cells. A total of 0 gives a full bar
    // instead of a division by zero.
    const int filled = total > 0 ? barWidth * done / total : barWidth;
    const QString count =
        QStringLiteral(" %1/%2 ").arg(done, QString::number(total).size()).arg(total);
    QString line = QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
                   QString(barWidth - filled, QLatin1Char('.')) + QLatin1Char(']') + count;
    // The line is still plain ASCII here, so its size equals its columns. One column stays free to
    // keep the cursor from wrapping to a row where \r no longer reaches the bar.
    line += fitted(name, width - int(line.size()) - 1);
    std::fputs(("\r\033[K" + line).toUtf8().constData(), m_stream);
    std::fflush(m_stream);
    m_shown = true;
}

void ProgressBar::message(const QString &line)
{
    clearLine();
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), m_stream);
    std::fflush(m_stream);
}

void ProgressBar::finish()
{
    clearLine();
}

void ProgressBar::clearLine()
{
    if (m_shown) {
        std::fputs("\r\033[K", m_stream);
        m_shown = false;
    }
}

} // namespace vuk::cli
