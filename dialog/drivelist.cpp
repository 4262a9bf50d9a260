#include "dialog/drivelist.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace vuk {

namespace {

// What assistive technology is told of the drive box. Qt's own combo box on Linux gives its
// current text as its name ("/" would be all that a screen reader says); this one is named
// for what it chooses (its accessible name), its value is the volume chosen, and it offers
// its list as Qt's does.
class DriveListAccessible : public QAccessibleWidget
{
public:
    explicit DriveListAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? box()->currentText() : QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name == showMenuAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *driveListInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(DriveList::staticMetaObject.className()))
        return new DriveListAccessible(static_cast<DriveList *>(object));
    return nullptr;
}

} // namespace

DriveList::DriveList(const QString &currentFolder, QWidget *parent)
    : QComboBox(parent), m_volumes(browsableVolumes(currentFolder))
{
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(driveListInterface);
    const QString currentRoot = volumeRootOf(currentFolder);
    for (const Volume &volume : m_volumes) {
        addItem(volume.displayText(), volume.rootPath);
        if (volume.rootPath == currentRoot)
            m_current = count() - 1;
    }
    m_previous = m_current;
    setCurrentIndex(m_current);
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
