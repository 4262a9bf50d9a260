/*
 * Both public calls share one helper and differ only in the icon; exec() runs a nested event loop,
 * so the caller continues only after the box is closed.
 */
#include "widgets/errorbox.h"

// Qt
#include <QMessageBox>

namespace vuk {

namespace {

void showErrorBox(QWidget *parent, QMessageBox::Icon icon, const QString &message)
{
    QMessageBox box(icon, QStringLiteral("ｴﾗｰ"), message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void showFailure(QWidget *parent, const QString &message)
{
    showErrorBox(parent, QMessageBox::NoIcon, message);
}

void showWarning(QWidget *parent, const QString &message)
{
    showErrorBox(parent, QMessageBox::Warning, message);
}

} // namespace vuk
