// Times loadImageForDisplay, the viewer's load, on one file fitted to a box, and prints
// the median in milliseconds and the DCT reduction the JPEG was decoded at, so that a
// script can time `djpeg -scale` at the same reduction beside it.
//   vukbench-viewerdecode FILE WIDTH HEIGHT [REPETITIONS]
// Output: "MEDIAN_MS DENOMINATOR SHOWN_WIDTH SHOWN_HEIGHT"

#include "imaging/imageload.h"
#include "imaging/jpegdecoder.h"
#include "imaging/safefile.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fputs("usage: vukbench-viewerdecode FILE WIDTH HEIGHT [REPETITIONS]\n", stderr);
        return 2;
    }
    const QByteArray path(argv[1]);
    const QSize box(std::atoi(argv[2]), std::atoi(argv[3]));
    const int repetitions = argc > 4 ? std::max(1, std::atoi(argv[4])) : 9;

    // The reduction is read from the decode itself, outside the timed runs: the one of
    // 1/8, 1/4, 1/2 and 1/1 whose rounded-up width the decoded picture has.
    int denominator = 1;
    vuk::SafeFile file;
    if (file.open(path)) {
        const vuk::ImageLoad decoded = vuk::decodeJpeg(file, box, {vuk::LoadPurpose::Display});
        for (const int d : {8, 4, 2})
            if (decoded.ok() && (decoded.pixelSize.width() + d - 1) / d == decoded.image.width())
                denominator = d;
    }

    std::vector<qint64> times;
    QSize shown;
    for (int i = 0; i < repetitions + 1; ++i) {
        QElapsedTimer timer;
        timer.start();
        const vuk::ImageLoad load = vuk::loadImageForDisplay(path, box);
        const qint64 elapsed = timer.nsecsElapsed();
        if (!load.ok()) {
            std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(load.error));
            return 1;
        }
        shown = load.image.size();
        if (i > 0) // the first run fills the page cache
            times.push_back(elapsed);
    }
    std::sort(times.begin(), times.end());
    std::printf("%.1f %d %d %d\n", double(times[times.size() / 2]) / 1e6, denominator,
                shown.width(), shown.height());
    return 0;
}
