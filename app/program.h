#pragma once

#include "core/sengen.h"
#include "imaging/thumbnailsheet.h"

#include <QByteArray>
#include <QList>

#include <memory>

namespace vuk {

class AlbumView;
class AlbumWindow;
class DialogController;
class DropTarget;
class ImportJob;
class MainFrm;
class OpenJob;
class PathOpener;
class SaveJob;

// The program's run-time objects, made and wired as the program runs them: the shared
// state, the album's thumbnail sheet `SPic`, the main window with its album view, scrolling
// and the cells' keyboard focus (AlbumWindow), the file dialog with the OK command's jobs
// (the folder import, the save and the open), the full-size viewer that a cell opens, and
// the same jobs for an album or a folder given as the program's argument or dropped on the
// main window. main() makes one and runs the event loop; tests and benchmarks make one to
// drive the whole program. GUI thread only.
class Program
{
public:
    Program();
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    Sengen &sengen() { return m_sengen; }
    ThumbnailSheet &sheet() { return m_sheet; }
    MainFrm &mainFrm();
    AlbumView &albumView();
    DialogController &dialogs() { return *m_dialogs; }
    ImportJob &importJob() { return *m_importJob; }

    // Opens the viewer on the image that cell n shows (the album view's cell map), as a
    // double-click on its thumbnail or Enter does, and returns once the viewer is closed.
    // Nothing for a cell that shows no image, or while a viewer is open.
    void openCell(int n);

    // Opens the album or imports the folder that `paths`, the program's arguments as the
    // file system's bytes, name (PathOpener): none starts empty as ever. Drops on the main
    // window come here too.
    void openPaths(const QList<QByteArray> &paths);

private:
    Sengen m_sengen;
    ThumbnailSheet m_sheet;
    std::unique_ptr<AlbumWindow> m_window;
    std::unique_ptr<DialogController> m_dialogs;
    std::unique_ptr<ImportJob> m_importJob;
    bool m_viewerOpen = false;
    std::unique_ptr<SaveJob> m_saveJob;
    std::unique_ptr<OpenJob> m_openJob;
    std::unique_ptr<PathOpener> m_pathOpener;
    std::unique_ptr<DropTarget> m_dropTarget;
};

} // namespace vuk
