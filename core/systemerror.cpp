#include "core/systemerror.h"

// System
#include <cerrno>
#include <cstring>

namespace vuk {

QString systemErrorReason(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("見つかりません");
    case ENOTDIR:
        return QStringLiteral("フォルダではありません");
    case EEXIST:
        return QStringLiteral("同じ名前のものが既にあります");
    case EACCES:
    case EPERM:
        return QStringLiteral("権限がありません");
    case EROFS:
        return QStringLiteral("読み取り専用のドライブです");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("空き容量がありません");
    case ENAMETOOLONG:
        return QStringLiteral("名前が長すぎます");
    case EILSEQ:
    case EINVAL:
        return QStringLiteral("このドライブでは使えない名前です");
    case EIO:
    case ENOMEDIUM:
        return QStringLiteral("ドライブを読み取れません");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace vuk
