#include "cli/commands.h"

// Local
#include "cli/progressbar.h"
#include "core/albumcodec.h"
#include "files/sheetfile.h"
#include "files/stagedfiles.h"
#include "import/albumbuilder.h"

// std
#include <cstdio>

// System
#include <malloc.h>

namespace vuk::cli {

namespace {

const char *const makeUsage =
    "使い方: vukalbum make [--jobs N] IMAGE_FOLDER ALBUM_FOLDER/NAME\n"
    "\n"
    "IMAGE_FOLDER の BMP と JPEG のうち先頭の 100 枚からアルバムを作り、\n"
    "ALBUM_FOLDER に NAME.tp（記録）と NAME.bmp（サムネイル）を書き込みます。\n"
    "\n"
    "  --jobs N   同時に読み込む画像の数（既定: CPU のコア数）\n";

struct MakeArgs
{
    int jobs = 0;
    QString imageFolder;
    QString albumFolder;
    QString albumName;
};

// False on wrong usage.
bool parseArgs(const QStringList &args, MakeArgs &out)
{
    QStringList positional;
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        QString jobs;
        if (options && arg == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && arg == QLatin1String("--jobs")) {
            if (++i == args.size())
                return false;
            jobs = args[i];
        } else if (options && arg.startsWith(QLatin1String("--jobs="))) {
            jobs = arg.mid(7);
        } else if (options && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return false;
        } else {
            positional.append(arg);
            continue;
        }
        bool number = false;
        out.jobs = jobs.toInt(&number);
        if (!number || out.jobs < 1 || out.jobs > 1024)
            return false;
    }
    if (positional.size() != 2 || positional[0].isEmpty())
        return false;
    out.imageFolder = positional[0];
    const QString &album = positional[1];
    const qsizetype slash = album.lastIndexOf(QLatin1Char('/'));
    out.albumFolder = slash < 0    ? QStringLiteral(".")
                      : slash == 0 ? QStringLiteral("/")
                                   : album.left(slash);
    out.albumName = album.mid(slash + 1);
    if (out.albumName.endsWith(QLatin1String(".tp"), Qt::CaseInsensitive))
        out.albumName.chop(3);
    return !out.albumName.isEmpty();
}

void say(const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

} // namespace

int runMake(const QStringList &args)
{
    // A BMP decode reads its file whole, and every decode makes a picture of megabytes. With
    // a fixed threshold glibc maps such buffers afresh and hands them back when freed; its
    // moving threshold would keep them in the workers' arenas and add to the peak.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);

    MakeArgs make;
    if (!parseArgs(args, make)) {
        std::fputs(makeUsage, stderr);
        return 2;
    }
    // Checked first so that a folder that cannot take the album costs no decoding.
    if (const QString problem = albumFolderProblem(make.albumFolder); !problem.isEmpty()) {
        say(problem);
        return 1;
    }

    AlbumRec album;
    ThumbnailSheet sheet;
    ProgressBar progress(stderr);
    AlbumBuilder builder(album, sheet);
    builder.setJobs(make.jobs);
    builder.setProgress(
        [&](int done, int total, const QString &name) { progress.update(done, total, name); });
    builder.setSkipped([&](const SkippedFile &file) {
        progress.message(QStringLiteral("スキップ: %1: %2").arg(file.name, file.reason));
    });
    const BuildResult built = builder.build(make.imageFolder);
    progress.finish();
    if (!built.ok()) {
        say(built.error);
        return 1;
    }
    if (built.imported == 0) {
        say(QStringLiteral("「%1」に取り込める画像がないため、アルバムは作りませんでした。")
                .arg(make.imageFolder));
        return 1;
    }

    const EncodedAlbum record = encodeAlbum(album);
    if (!record.ok()) {
        say(record.error);
        return 1;
    }
    StagedFiles files(make.albumFolder);
    QString error = files.stage(make.albumName + QStringLiteral(".tp"), record.bytes);
    if (error.isEmpty())
        error = files.stage(make.albumName + QStringLiteral(".bmp"), encodeSheetBmp(sheet.image()));
    if (error.isEmpty())
        error = files.commit();
    if (!error.isEmpty()) {
        say(error);
        return 1;
    }
    say(QStringLiteral("%1枚の画像取り込み終了").arg(built.imported));
    return built.skipped.isEmpty() ? 0 : 1;
}

} // namespace vuk::cli
