#pragma once

#include "files/volumes.h"

#include <QComboBox>

namespace vuk {

// `Drive1`: the browsable volumes by mount point and label. A choice of another volume by
// the user raises `Change`; the owner may take it back with `revert` when the volume
// cannot be read. To assistive technology it reads as its accessible name, with the volume
// chosen as its value.
class DriveList : public QComboBox
{
    Q_OBJECT

public:
    // Lists the volumes and selects the one holding `currentFolder`.
    explicit DriveList(const QString &currentFolder, QWidget *parent = nullptr);

    // The selected volume's mount point.
    QString drive() const;
    void revert();

signals:
    void Change();

private:
    void choose(int index);

    QList<Volume> m_volumes;
    int m_current = 0;
    int m_previous = 0;
};

} // namespace vuk
