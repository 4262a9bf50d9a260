#pragma once

// Qt
#include <QByteArray>
#include <QList>

namespace vuk {

class DialogController;
class ImportJob;
class MainFrm;
class OpenJob;

// Opens what paths handed to the program from outside name: its arguments, a drop on the
// main window. An album (pathTarget) opens as the dialog's Open opens it, a folder's images
// are imported as folder search and OK import them, each through the same job, run as OK
// runs it but without the dialog (DialogController::runJob). Anything else, a folder
// without images, or more than one path gets a message, titled "ｴﾗｰ", and nothing changes.
// GUI thread only.
class PathOpener
{
public:
    PathOpener(MainFrm &frm, DialogController &dialogs, ImportJob &importJob, OpenJob &openJob);

    // None does nothing; nothing either while a job of the dialog runs.
    void open(const QList<QByteArray> &paths);

private:
    void openOne(const QByteArray &path);

    MainFrm &m_frm;
    DialogController &m_dialogs;
    ImportJob &m_importJob;
    OpenJob &m_openJob;
};

} // namespace vuk
