#pragma once

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <functional>

namespace vuk {

class AlbumView;
struct AlbumSource;
class DiaLog;
class MainFrm;
class ThumbnailSheet;
struct Sengen;

// The open of the dialog's OK command (mode 3): the album whose record the name box names,
// in the dialog's folder, brought back on screen without reading its images. Record and
// sheet are read and checked first (readAlbumPair), so that an open that fails leaves the
// screen and the shared state as they were; then the album clear, the record, the sheet,
// the album layout, the ten cells with " x" captions, "N枚の画像取り込み終了", and the scroll
// bar back at 0. GUI thread only.
class OpenJob
{
public:
    OpenJob(Sengen &sengen, MainFrm &frm, AlbumView &view, ThumbnailSheet &sheet);

    // Shown, once the album is on screen, what the open found and did first: an interrupted
    // save finished, another user's leftovers left alone (Recovery::summary).
    void setNoteHandler(std::function<void(const QString &)> handler)
    {
        m_note = std::move(handler);
    }

    // With the dialog still shown: refuses an empty name. False keeps the dialog.
    bool check(DiaLog &dialog);
    // Opens the album; a failure throws OkError naming the file (the record or the sheet)
    // that failed, with the number 55 when another holder has it.
    void run(DiaLog &dialog);
    // The same for the record `name` in `folder`, both the file system's bytes, given
    // without the dialog; they are named as the dialog's lists would show them.
    void run(const QByteArray &folder, const QByteArray &name);

private:
    void open(const AlbumSource &source);

    Sengen &m_sengen;
    MainFrm &m_frm;
    AlbumView &m_view;
    ThumbnailSheet &m_sheet;
    std::function<void(const QString &)> m_note;
};

} // namespace vuk
