#pragma once

// Qt
#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace vuk::test {

// What a message box showed before the test answered it.
struct SeenBox
{
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat textFormat = Qt::AutoText;
};

// Answers every message box that comes up with `button` (its default button where it has
// none such, else OK), noting what it showed.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(QMessageBox::StandardButton button) : m_button(button)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen.append({box->windowTitle(), box->text(), box->informativeText(),
                         box->standardButtons(),
                         box->defaultButton() ? box->standardButton(box->defaultButton())
                                              : QMessageBox::NoButton,
                         box->icon(), box->textFormat()});
            QAbstractButton *answer = box->button(m_button);
            if (!answer)
                answer = box->defaultButton();
            if (!answer)
                answer = box->button(QMessageBox::Ok);
            answer->click();
        });
        m_timer.start(10);
    }

    QList<SeenBox> seen;

private:
    QMessageBox::StandardButton m_button;
    QTimer m_timer;
};

} // namespace vuk::test
