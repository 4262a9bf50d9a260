#pragma once

#include "viewer/picfrm.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace vuk::test {

// The viewer and its messages are modal: view() and every message box return only once
// closed. A watch looks at the active modal window every few milliseconds from inside
// whatever loop shows it: it hands each viewer that shows to `onViewer` once, and closes it
// when that returns (at once without `onViewer`); it records and closes every message box.
// `onViewer` may wait, and may use QVERIFY and QCOMPARE: a failure ends it, and the viewer
// is closed.
class ModalWatch
{
public:
    std::function<void(PicFrm &)> onViewer;
    QStringList messages;
    QStringList viewerCaptions; // of every viewer seen on screen, when first seen
    QList<const QWidget *> messageParents;

    ModalWatch()
    {
        // Two timers: Qt does not fire a timer again while its own handler runs, and a
        // viewer's handler may wait for a message box to be answered.
        for (QTimer *timer : {&m_viewerTimer, &m_messageTimer})
            timer->setInterval(5);
        QObject::connect(&m_viewerTimer, &QTimer::timeout, [this] { lookForViewer(); });
        QObject::connect(&m_messageTimer, &QTimer::timeout, [this] { lookForMessage(); });
        m_viewerTimer.start();
        m_messageTimer.start();
    }

private:
    static QWidget *activeModal()
    {
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal->isVisible() ? modal : nullptr;
    }

    void lookForMessage()
    {
        if (auto *box = qobject_cast<QMessageBox *>(activeModal())) {
            messages.append(box->text());
            messageParents.append(box->parentWidget());
            box->accept();
        }
    }

    void lookForViewer()
    {
        auto *viewer = qobject_cast<PicFrm *>(activeModal());
        if (!viewer || viewer == m_seen)
            return;
        m_seen = viewer;
        viewerCaptions.append(viewer->windowTitle());
        if (onViewer)
            onViewer(*viewer);
        if (m_seen && m_seen->isVisible())
            m_seen->close();
    }

    QTimer m_viewerTimer;
    QTimer m_messageTimer;
    QPointer<QWidget> m_seen;
};

} // namespace vuk::test
