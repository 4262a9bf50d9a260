// Writes the program's 48 x 48 window icon as a PNG file, so that the icon the desktop
// shows for VukImg is the one its windows carry. Run by the build.
// Usage: vukwriteicon FILE.png

#include "window/artwork.h"

#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    // Painting shapes into a QImage needs no application object, so the build runs this
    // without a display.
    if (!vuk::windowIconImage().save(QFile::decodeName(argv[1]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
