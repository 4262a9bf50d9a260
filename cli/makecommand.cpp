#include "cli/commands.h"

// Local
#include "cli/progressbar.h"
#include "cli/usage.h"
#include "core/albumcodec.h"
#include "core/displayname.h"
#include "core/joinpath.h"
#include "core/realpath.h"
#include "core/systemerror.h"
#include "files/albumwriter.h"
#include "files/fileops.h"
#include "files/foreignfiles.h"
#include "files/sheetfile.h"
#include "import/albumbuilder.h"
#include "import/importreasons.h"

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

// More decoders at once than any machine has cores is a typing error.
constexpr int MaxJobs = 1024;

struct MakeArgs
{
    int jobs = 0;
    QByteArray imageFolder;
    QByteArray album; // as given: ALBUM_FOLDER/NAME
    QByteArray albumFolder;
    QByteArray albumName;
};

// What was wrong with the arguments; empty when they are right. `help` is set for --help.
QString parseArgs(const QList<QByteArray> &args, MakeArgs &out, bool &help)
{
    QList<QByteArray> positional;
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray &arg = args[i];
        QByteArray jobs;
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (options && (arg == "--help" || arg == "-h")) {
            help = true;
            return {};
        }
        if (options && arg == "--jobs") {
            if (++i < args.size())
                jobs = args[i];
        } else if (options && arg.startsWith("--jobs=")) {
            jobs = arg.mid(7);
        } else if (options && isOption(arg)) {
            return unknownOptionProblem(arg);
        } else {
            positional.append(arg);
            continue;
        }
        bool number = false;
        out.jobs = jobs.toInt(&number);
        if (!number || out.jobs < 1)
            return QStringLiteral("--jobs には 1 以上の数を指定してください");
        if (out.jobs > MaxJobs)
            return QStringLiteral("--jobs には %1 以下の数を指定してください").arg(MaxJobs);
    }
    if (positional.isEmpty())
        return QStringLiteral("IMAGE_FOLDER と ALBUM_FOLDER/NAME を指定してください");
    if (positional.size() == 1)
        return QStringLiteral("ALBUM_FOLDER/NAME を指定してください");
    if (positional.size() > 2)
        return extraArgumentProblem(positional[2]);
    if (positional[0].isEmpty())
        return QStringLiteral("IMAGE_FOLDER が空です");
    out.imageFolder = positional[0];
    out.album = positional[1];
    const NativePathParts album = splitNativePath(out.album);
    out.albumFolder = album.folder;
    out.albumName = album.name;
    if (out.albumName.toLower().endsWith(".tp"))
        out.albumName.chop(3);
    if (out.albumName.isEmpty())
        return QStringLiteral("「%1」にはアルバムの名前がありません").arg(terminalName(out.album));
    return {};
}

// Every line said is safe for a terminal already: names the command puts in go through
// terminalName, and messages of the libraries, which hold names as text, through
// terminalText.
void say(const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

// The folder's real path (realPath), so that the album names the folder that was read from
// wherever it is opened. Empty, with the reason said, when there is none.
QByteArray realFolder(const QByteArray &folder)
{
    const RealPath real = realPath(folder);
    if (!real.ok())
        say(QStringLiteral("画像のフォルダ「%1」を開けません。%2。")
                .arg(terminalName(folder), systemErrorReason(real.error)));
    return real.path;
}

} // namespace

int runMake(const QList<QByteArray> &args)
{
    // Every decode allocates its picture, megabytes large (a 24-megapixel JPEG decoded at 1/8
    // takes 1.5 MB), and frees it once the thumbnail is made; a BMP that is not streamed is
    // read whole besides. glibc's moving threshold rises to the first such buffer freed and
    // then serves the next ones from the workers' arenas, which keep the memory and add to
    // the peak. With a fixed threshold each is mapped afresh and handed back when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);

    MakeArgs make;
    bool help = false;
    const QString usageProblem = parseArgs(args, make, help);
    if (help)
        return printUsage(makeUsage);
    if (!usageProblem.isEmpty())
        return usageError("make", usageProblem, makeUsage);
    // The album's folder and name are written by their own bytes; their text is only for
    // the messages.
    const AlbumTarget target{make.albumFolder, terminalName(make.albumFolder), make.albumName,
                             terminalName(make.albumName)};
    // Checked first so that a folder that cannot take the album costs no decoding.
    QString problem = albumNameProblem(target);
    if (problem.isEmpty())
        problem = albumFolderProblem(target.folder, target.folderText);
    if (!problem.isEmpty()) {
        say(problem);
        return 1;
    }
    const QByteArray imageFolder = realFolder(make.imageFolder);
    if (imageFolder.isEmpty())
        return 1;
    const std::optional<QString> imageFolderText = decodePath(imageFolder);
    if (!imageFolderText) {
        say(unrecordableFolderMessage(terminalName(imageFolder)));
        return 1;
    }

    AlbumRec album;
    ThumbnailSheet sheet;
    ProgressBar progress(stderr);
    AlbumBuilder builder(album, sheet);
    builder.setJobs(make.jobs);
    builder.setProgress([&](int done, int total, const QString &name) {
        progress.update(done, total, terminalText(name));
    });
    builder.setSkipped([&](const SkippedFile &file) {
        progress.message(QStringLiteral("スキップ: %1: %2")
                             .arg(terminalName(file.nativeName), terminalText(file.reason)));
    });
    const BuildResult built = builder.build(imageFolder, *imageFolderText);
    progress.finish();
    if (!built.ok()) {
        say(terminalText(built.error));
        return 1;
    }
    if (built.imported == 0) {
        say(QStringLiteral("「%1」に取り込める画像がないため、アルバムは作りませんでした。")
                .arg(terminalName(make.imageFolder)));
        return 1;
    }

    const EncodedAlbum record = encodeAlbum(album);
    if (!record.ok()) {
        say(terminalText(record.error));
        return 1;
    }
    // The writers' lock is taken only now, so that it is held for the writing alone.
    FileOps ops;
    AlbumWriter writer(target, ops);
    WriteStatus written = writer.begin();
    if (!writer.recovery().summary().isEmpty())
        say(writer.recovery().summary());
    // Read under the writers' lock, once an interrupted save is finished: what is replaced.
    const std::optional<AlbumRec> replaced = written.ok() ? existingAlbum(target) : std::nullopt;
    if (written.ok())
        written = writer.commit(record.bytes, encodeSheetBmp(sheet.image()));
    if (!written.ok()) {
        say(written.error);
        return 1;
    }
    // A script asked for the album, so it is replaced without a question, but not unsaid.
    if (replaced)
        say(QStringLiteral("%1 枚の画像のアルバム「%2」を置き換えました")
                .arg(replaced->ImgCount)
                .arg(target.recordText()));
    say(importDoneText(built.imported));
    if (built.found > ImportLimit)
        say(importLimitText(built.found, built.imported));
    return built.skipped.isEmpty() ? 0 : 1;
}

} // namespace vuk::cli
