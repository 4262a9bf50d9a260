#pragma once

// Qt
#include <QString>

// std
#include <cstdio>

namespace vuk::cli {

// The progress of `vukalbum make` on standard error: a bar redrawn in place when the stream
// is a terminal, nothing otherwise (a log or a pipe gets only the messages).
class ProgressBar
{
public:
    explicit ProgressBar(std::FILE *stream);

    bool isDrawn() const { return m_terminal; }
    void update(int done, int total, const QString &name);
    // A line of its own, above the bar.
    void message(const QString &line);
    // Leaves the terminal's line empty.
    void finish();

private:
    void clearLine();
    int columns() const;

    std::FILE *m_stream;
    bool m_terminal = false;
    bool m_shown = false;
};

} // namespace vuk::cli
