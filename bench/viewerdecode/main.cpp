// Times loadImageForDisplay, the viewer's load, on one file fitted to a box, and prints
// the median in milliseconds and the DCT reduction the JPEG was decoded at, so that a
// script can time `djpeg -scale` at the same reduction beside it.
//   vukbench-viewerdecode FILE WIDTH HEIGHT [REPETITIONS]
// Output: "MEDIAN_MS DENOMINATOR SHOWN_WIDTH SHOWN_HEIGHT"

#include "imaging/exif.h"
#include "imaging/imageload.h"
#include "imaging/jpegplan.h"
#include "imaging/jpegreader.h"
#include "imaging/jpegsegments.h"
#include "imaging/safefile.h"

#include <QElapsedTimer>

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

    // The reduction the viewer's decode takes, found from the file's header outside the
    // timed runs.
    int denominator = 1;
    vuk::SafeFile file;
    const QByteArray data = file.open(path) ? file.readAll(file.size()) : QByteArray();
    vuk::JpegReader reader(data);
    if (!data.isEmpty() && reader.readHeader()) {
        const int orientation = vuk::parseExif(vuk::scanJpegSegments(data).exif).orientation;
        denominator =
            vuk::jpegDenominator(reader.storedSize(), box, orientation, vuk::LoadPurpose::Display);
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
