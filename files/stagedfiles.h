#pragma once

// Qt
#include <QByteArray>
#include <QList>
#include <QString>

namespace vuk {

// Writes a set of files into one folder so that a target is never half written and an
// existing one is replaced only once every new file is complete: each file goes to a
// temporary name beside its target and is synced; commit() then renames them over their
// targets and syncs the folder. Temporaries not committed are removed by the destructor.
class StagedFiles
{
public:
    explicit StagedFiles(QString folder);
    ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // Each returns an empty string on success, else a message in Japanese.
    [[nodiscard]] QString stage(const QString &name, const QByteArray &bytes);
    [[nodiscard]] QString commit();

private:
    struct Staged
    {
        QByteArray temporary;
        QByteArray target;
        QString name;
    };

    QString m_folder;
    QList<Staged> m_staged;
};

// Why a folder cannot take the album's files; empty when it can.
QString albumFolderProblem(const QString &folder);

} // namespace vuk
