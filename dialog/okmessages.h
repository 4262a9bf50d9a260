#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace vuk {

class OkError;

// The two messages of the dialog's OK command, standard message boxes without an icon,
// titled "ｴﾗｰ". The program goes on after either, and the album built so far stays. Each
// box shows its main text as plain text: the texts name files, and a name such as
// "<b>a</b>.jpg" reads as it is, not as markup.

// "ｴﾗｰNo55", OK only: the album file is in use by another VukImg.
void showFileInUse(QWidget *parent);

// The failing file's name followed by "は、ファイル形式が無効です", OK and Cancel, with the
// reason beneath. True when the user pressed OK (go on with the next file).
bool askInvalidFile(QWidget *parent, const QString &name, const QString &reason);

// The import's note about what it cannot record: `message` above the list `names`.
void showUnnamable(QWidget *parent, const QString &message, const QStringList &names);

// What an open or a save found and did first, `note` (Recovery::summary), OK only.
void showAlbumNote(QWidget *parent, const QString &note);

// Asks whether to replace the files `names`, which are not album files; Yes and No, No by
// default. True for Yes.
bool askReplaceForeign(QWidget *parent, const QStringList &names);

// What happened to the file that an open could not read, naming it: 「trip.bmp」が見つかりません
// for one that is missing, 「trip.bmp」を読めません for one that cannot be read, 「trip.bmp」は
// アルバムの縮小画像シートではありません for a file that is no sheet. Empty for other kinds.
QString openFailureText(const OkError &error);

// Asks whether to replace the album `name`, which holds `held` images and is not the album
// on screen, by the album on screen of `saved` images; Yes and No, No by default. True for
// Yes.
bool askReplaceAlbum(QWidget *parent, const QString &name, int held, int saved);

// Shows the message that `error` calls for: "ｴﾗｰNo55" for a file in use; the invalid-file
// message for a record that is no album record; for the other files of an open that failed,
// openFailureText, OK only, with the reason beneath; the failure's own message otherwise.
void showOkError(QWidget *parent, const OkError &error);

} // namespace vuk
