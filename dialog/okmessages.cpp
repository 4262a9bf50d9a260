/*
 * Puts the questions and failures of the OK command's jobs to the user. The boxes built here run
 * through exec(), so those calls return only once the user has answered. The ask functions turn
 * the pressed button into a bool for the caller to act on. For a thrown OkError, showOkError is
 * the way in: it looks at the error number first, then at the kind, and last at whether
 * openFailureText has a sentence for it.
 */
#include "dialog/okmessages.h"

#include "dialog/okerror.h"
#include "files/recordlock.h"
#include "widgets/errorbox.h"

#include <QMessageBox>

namespace vuk {

namespace {

const QString ErrorTitle = QStringLiteral("ｴﾗｰ");

// An error box, OK only, with `details` beneath `text`.
void showWithDetails(QWidget *parent, const QString &text, const QString &details)
{
    QMessageBox box(QMessageBox::NoIcon, ErrorTitle, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(details);
    box.exec();
}

// A question titled "確認", Yes and No, No the default and Escape's answer.
bool askYesNo(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("確認"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // Closing the box counts as No too, so only a pressed Yes lets the caller replace anything.
    return box.exec() == QMessageBox::Yes;
}

} // namespace

void showFileInUse(QWidget *parent)
{
    showFailure(parent, QStringLiteral("ｴﾗｰNo55"));
}

bool askInvalidFile(QWidget *parent, const QString &name, const QString &reason)
{
    QMessageBox box(QMessageBox::NoIcon, ErrorTitle,
                    name + QStringLiteral("は、ファイル形式が無効です"),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(reason);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

void showUnnamable(QWidget *parent, const QString &message, const QStringList &names)
{
    showWithDetails(parent, message, names.join(QLatin1Char('\n')));
}

void showAlbumNote(QWidget *parent, const QString &note)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("VukImg"), note, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool askReplaceForeign(QWidget *parent, const QStringList &names)
{
    // The outer quotes complete those in the separator: trip.bmp and trip.tp read
    // 「trip.bmp」と「trip.tp」. An empty list would leave a bare 「」, so SaveJob::check asks only when
    // there are names.
    const QString listed =
        QStringLiteral("「") + names.join(QStringLiteral("」と「")) + QStringLiteral("」");
    return askYesNo(
        parent, QStringLiteral("%1は既にあり、アルバムのファイルではありません。置き換えますか？")
                    .arg(listed));
}

bool askReplaceAlbum(QWidget *parent, const QString &name, int held, int saved)
{
    return askYesNo(parent,
                    QStringLiteral("アルバム「%1」は既にあり、%2 枚の画像があります。%3 枚の画像の"
                                   "アルバムで置き換えますか？")
                        .arg(name)
                        .arg(held)
                        .arg(saved));
}

QString openFailureText(const OkError &error)
{
    switch (error.kind()) {
    case OkError::Kind::Missing:
        return QStringLiteral("「%1」が見つかりません").arg(error.subject());
    case OkError::Kind::Unreadable:
        return QStringLiteral("「%1」を読めません").arg(error.subject());
    case OkError::Kind::NotSheet:
        return QStringLiteral("「%1」はアルバムの縮小画像シートではありません")
            .arg(error.subject());
    case OkError::Kind::InvalidFile:
    case OkError::Kind::Failed:
        break;
    }
    // Empty tells showOkError to fall back on the error's own message.
    return {};
}

void showOkError(QWidget *parent, const OkError &error)
{
    // Tested before the kind, because an error with this number carries a kind as well: a save
    // that finds the album in use arrives as Failed and would otherwise show its full message.
    if (error.number() == RecordLock::InUseError) {
        showFileInUse(parent);
        return;
    }
    if (error.kind() == OkError::Kind::InvalidFile) {
        // The answer is dropped: one album was asked for, so there is no next file to go on to.
        askInvalidFile(parent, error.subject(), error.message());
        return;
    }
    if (const QString failure = openFailureText(error); !failure.isEmpty())
        showWithDetails(parent, failure, error.message());
    else
        showFailure(parent, error.message());
}

} // namespace vuk
