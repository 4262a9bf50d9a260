#pragma once

#include "import/folderlisting.h"

#include <QListWidget>

namespace vuk {

// `File1`, the file list: the files of its folder that match its pattern, as
// `listFolder` gives them. Setting the folder or the pattern lists again. A click or a
// move with the keys on an entry raises `Click`, a double-click `DblClick`; a disabled
// list only shows what the folder holds.
class FileList : public QListWidget
{
    Q_OBJECT

public:
    static inline const QString InitialPattern = QStringLiteral("*.bmp;*.jpg");

    explicit FileList(const QString &folder, QWidget *parent = nullptr);

    // The folder: its path's bytes, which list it, and its text (shownPath).
    QByteArray nativePath() const { return m_path; }
    QString path() const;
    void setNativePath(const QByteArray &folder);
    QString pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);
    void refresh();

    const QList<FolderEntry> &entries() const { return m_entries; }
    // Matching names that no encoding gives back exactly: not listed, but named to the user
    // by the import.
    const QList<QByteArray> &unnamable() const { return m_unnamable; }
    // Entry `index`'s name; empty past the end, as the list gives for a missing entry.
    QString entry(int index) const;
    // The selected entry's bare name; empty when none is selected.
    QString fileName() const;

signals:
    void Click();
    void DblClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QByteArray m_path;
    QString m_pattern = InitialPattern;
    QList<FolderEntry> m_entries;
    QList<QByteArray> m_unnamable;
};

} // namespace vuk
