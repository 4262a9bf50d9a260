/*
 * Turns errno values into short Japanese phrases by one switch, in which numbers that mean the
 * same to the user share a phrase. Writing differs from the other operations in a single number,
 * so writeErrorReason handles that one and passes the rest on. The functions hold no state and
 * take the number as an argument, so a caller has to pick up errno before another call changes it.
 */
#include "core/systemerror.h"

// System
#include <cerrno>

namespace vuk {

// The phrases carry no closing full stop, because callers set them inside a sentence: readError
// puts "見つかりません" between parentheses for ENOENT.
QString systemErrorReason(int error)
{
    // ENOMEDIUM, EUCLEAN and EREMOTEIO are Linux error numbers used without a guard, so this
    // builds only where cerrno defines them.
    switch (error) {
    case ENOENT:
        return QStringLiteral("見つかりません");
    case ENOTDIR:
        return QStringLiteral("フォルダではありません");
    case EISDIR:
        return QStringLiteral("フォルダです");
    case EEXIST:
        return QStringLiteral("同じ名前のものが既にあります");
    case ENOTEMPTY:
        return QStringLiteral("フォルダが空ではありません");
    case EACCES:
    case EPERM:
        return QStringLiteral("権限がありません");
    case EROFS:
        return QStringLiteral("読み取り専用のドライブです");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("空き容量がありません");
    case EFBIG:
    case EOVERFLOW:
        return QStringLiteral("ファイルが大きすぎます");
    case ENAMETOOLONG:
        return QStringLiteral("名前が長すぎます");
    case ELOOP:
        return QStringLiteral("シンボリックリンクが多すぎるか、循環しています");
    case EMLINK:
        return QStringLiteral("リンクの数が上限に達しています");
    case EXDEV:
        return QStringLiteral("別のドライブへは移せません");
    case EBUSY:
        return QStringLiteral("使用中です");
    case ETXTBSY:
        return QStringLiteral("実行中のプログラムのファイルです");
    // On Linux EWOULDBLOCK is the same number as EAGAIN, and two equal case labels do not compile,
    // hence the condition. ENOTSUP and EOPNOTSUPP below are the same case.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return QStringLiteral("ほかの処理が使用中です。しばらくしてからもう一度試してください");
    case EINTR:
        return QStringLiteral("操作が中断されました");
    case ECANCELED:
        return QStringLiteral("操作が取り消されました");
    case EILSEQ:
    case EINVAL:
        return QStringLiteral("このドライブでは使えない名前です");
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
    case ENOSYS:
        return QStringLiteral("このドライブではできない操作です");
    case EIO:
    case ENOMEDIUM:
        return QStringLiteral("ドライブを読み取れません");
    case EUCLEAN:
    case EBADMSG:
        return QStringLiteral("ドライブの中身が壊れています");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("装置が見つかりません");
    case ESTALE:
        return QStringLiteral("ネットワーク上のファイルが無効になりました");
    case ENOTCONN:
    case ECONNABORTED:
    case ECONNRESET:
    case ENOLINK:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case EREMOTEIO:
        return QStringLiteral("ドライブとの接続が切れています");
    case ETIMEDOUT:
        return QStringLiteral("ドライブの応答がありません");
    case EPIPE:
        return QStringLiteral("書き込み先が閉じられました");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます");
    case ENOMEM:
    case ENOBUFS:
        return QStringLiteral("メモリが足りません");
    case ENOLCK:
        return QStringLiteral("ロックの数が上限に達しています");
    case EDEADLK:
        return QStringLiteral("ロックが互いに待ち合っています");
    // A bad descriptor, a bad address or a seek on a pipe comes from the program and not from the
    // drive, so the message keeps the number for a report.
    case EBADF:
    case EFAULT:
    case ESPIPE:
        return QStringLiteral("プログラムの内部のエラーです（エラー番号 %1）").arg(error);
    default:
        return QStringLiteral("システムのエラーです（エラー番号 %1）").arg(error);
    }
}

QString writeErrorReason(int error)
{
    // Tested before the shared switch, which words EIO as a drive that cannot be read.
    if (error == EIO)
        return QStringLiteral("ドライブに書き込めません");
    return systemErrorReason(error);
}

bool isPermissionError(int error)
{
    // A full or busy drive gives false here: only a refusal to change the file counts.
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace vuk
