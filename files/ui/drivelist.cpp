/*
 * Offers the volumes in a combo box whose rows run parallel to m_volumes, so that one index serves
 * both. choose() keeps the row left behind before it raises Change, so that a listener can take
 * the choice back with revert().
 */
#include "files/ui/drivelist.h"

namespace vuk {

DriveList::DriveList(const QString &currentFolder, QWidget *parent)
    : QComboBox(parent), m_volumes(browsableVolumes(currentFolder))
{
    const QString currentRoot = volumeRootOf(currentFolder);
    for (const Volume &volume : m_volumes) {
        addItem(volume.displayText(), volume.rootPath);
        if (volume.rootPath == currentRoot)
            m_current = count() - 1;
    }
    m_previous = m_current;
    setCurrentIndex(m_current);
    // activated comes from the user's choices only, so setCurrentIndex in revert() raises no
    // Change.
    connect(this, &QComboBox::activated, this, &DriveList::choose);
}

QString DriveList::drive() const
{
    return m_volumes.value(m_current).rootPath;
}

void DriveList::revert()
{
    m_current = m_previous;
    setCurrentIndex(m_current);
}

void DriveList::choose(int index)
{
    if (index < 0 || index == m_current)
        return;
    m_previous = m_current;
    m_current = index;
    emit Change();
}

} // namespace vuk
