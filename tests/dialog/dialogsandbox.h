#pragma once

// Local
#include "core/sengen.h"
#include "dialog/dialog.h"
#include "dialog/dialogcontroller.h"
#include "dialog/dirlist.h"
#include "dialog/filelist.h"
#include "imaging/thumbnailsheet.h"
#include "window/mainfrm.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A folder tree the dialog starts in, with the main window and the dialog's controller:
//   start/          a.bmp b.jpg notes.txt   (the current folder while the sandbox lives)
//   start/images/   10.jpg 2.jpg readme.txt
//   start/empty/    other.png
//   start/albums/   two.tp one.tp one.bmp
//   start/.hidden/
class DialogSandbox
{
public:
    DialogSandbox() : m_previousFolder(QDir::currentPath())
    {
        QVERIFY(m_tmp.isValid());
        m_start = QDir(m_tmp.path()).absoluteFilePath(QStringLiteral("start"));
        for (const char *folder : {"", "/images", "/empty", "/albums", "/.hidden"})
            QVERIFY(QDir().mkpath(m_start + QLatin1String(folder)));
        for (const char *file :
             {"a.bmp", "b.jpg", "notes.txt", "images/10.jpg", "images/2.jpg", "images/readme.txt",
              "empty/other.png", "albums/two.tp", "albums/one.tp", "albums/one.bmp"}) {
            QFile f(path(QLatin1String(file)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir::setCurrent(m_start));
        m_start = QDir::currentPath();
        m_mainFrm = std::make_unique<vuk::MainFrm>(m_sengen, m_sheet);
        m_controller = std::make_unique<vuk::DialogController>(m_sengen, *m_mainFrm);
        m_mainFrm->setDialogHost(m_controller.get());
        m_ready = true;
    }

    ~DialogSandbox()
    {
        if (m_mainFrm)
            m_mainFrm->setDialogHost(nullptr);
        m_controller.reset();
        m_mainFrm.reset();
        QDir::setCurrent(m_previousFolder);
    }

    bool ready() const { return m_ready; }
    QString start() const { return m_start; }
    QString path(const QString &relative) const { return m_start + QLatin1Char('/') + relative; }
    vuk::Sengen &sengen() { return m_sengen; }
    vuk::MainFrm &mainFrm() { return *m_mainFrm; }
    vuk::DialogController &controller() { return *m_controller; }
    vuk::DiaLog *dialog() const { return m_controller->dialog(); }

    // A menu command of the main window, as the user chooses it.
    vuk::DiaLog *command(const char *menuItem)
    {
        m_mainFrm->menuAction(menuItem)->trigger();
        return dialog();
    }

private:
    QString m_previousFolder;
    QTemporaryDir m_tmp;
    QString m_start;
    vuk::Sengen m_sengen;
    vuk::ThumbnailSheet m_sheet;
    std::unique_ptr<vuk::MainFrm> m_mainFrm;
    std::unique_ptr<vuk::DialogController> m_controller;
    bool m_ready = false;
};

inline int rowOfFolder(const vuk::DirList *dir1, const QString &path)
{
    for (int row = 0; row < dir1->count(); ++row) {
        if (dir1->entryPath(row) == path)
            return row;
    }
    return -1;
}

inline QPoint rowCentre(const QListWidget *list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

// A double-click as the user makes one: QTest's double-click alone is not preceded by the
// first press and release.
inline void doubleClick(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, row));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, row));
}

// A double-click on the folder list's entry for `path`, as the user enters a folder.
inline bool enterFolder(vuk::DiaLog *dialog, const QString &path)
{
    const int row = rowOfFolder(dialog->Dir1(), path);
    if (row < 0)
        return false;
    doubleClick(dialog->Dir1(), row);
    return true;
}

inline int rowOfFile(const vuk::FileList *file1, const QString &name)
{
    const QList<QListWidgetItem *> found = file1->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? -1 : file1->row(found.first());
}

inline void clickFile(vuk::DiaLog *dialog, int row)
{
    QTest::mouseClick(dialog->File1()->viewport(), Qt::LeftButton, {},
                      rowCentre(dialog->File1(), row));
}

inline QStringList fileNames(const vuk::FileList *file1)
{
    QStringList names;
    for (const vuk::FolderEntry &entry : file1->entries())
        names.append(entry.name);
    return names;
}

inline QStringList folderEntries(const vuk::DirList *dir1)
{
    QStringList paths;
    for (int row = 0; row < dir1->count(); ++row)
        paths.append(dir1->entryPath(row));
    return paths;
}
