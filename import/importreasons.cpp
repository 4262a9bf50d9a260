/*
 * Builds the import's Japanese messages from fixed text and the caller's values, keeping no state;
 * the note above the list of unnamable files embeds the per-file reason, so both always give the
 * same wording.
 */
#include "import/importreasons.h"

namespace vuk {

QString unnamableFileReason()
{
    return QStringLiteral("ファイル名を文字に直せないため取り込めません");
}

QString unnamableFilesMessage()
{
    return QStringLiteral("次のファイルは") + unnamableFileReason() + QStringLiteral("。");
}

QString unrecordableFolderMessage(const QString &shownFolder)
{
    return QStringLiteral("フォルダ「%1」の名前は文字に直せないため、アルバムに記録できません。")
        .arg(shownFolder);
}

QString importDoneText(int count)
{
    return QString::number(count) + QStringLiteral("枚の画像取り込み終了");
}

QString importLimitText(int found, int imported)
{
    return QStringLiteral("%1 枚のうち %2 枚を取り込みました").arg(found).arg(imported);
}

} // namespace vuk
