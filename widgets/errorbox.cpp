#include "widgets/errorbox.h"

// Qt
#include <QMessageBox>

namespace vuk {

void showFailure(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ｴﾗｰ"), message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace vuk
