#include "window/maincommands.h"

#include "window/mainfrm.h"

namespace vuk {

const std::vector<MainMenu> &mainMenus()
{
    static const std::vector<MainMenu> menus{
        {"mnuFil", QStringLiteral("ﾌｧｲﾙ")},
        {"mnuLoad", QStringLiteral("読み込み")},
    };
    return menus;
}

const std::vector<MainCommand> &mainCommands()
{
    // New, Open, Save and Exit take the keys that KDE, GNOME and Qt's standard keys give
    // them (QKeySequence::New, Open, Save, Quit). Folder search imports a folder: Ctrl+I, the
    // key of Import where desktop programs have one. Ctrl+F is the standard Find, which
    // searches what a window shows and so would promise something else.
    static const std::vector<MainCommand> commands{
        {&MainFrm::mnuNew_Click, "mnuFil", "mnuNew", QStringLiteral("新規作成"),
         QKeySequence(Qt::CTRL | Qt::Key_N), "bt_new", QStringLiteral("新規作成"), true},
        {&MainFrm::mnuOpn_Click, "mnuFil", "mnuOpn", QStringLiteral("開く"),
         QKeySequence(Qt::CTRL | Qt::Key_O), "bt_open", QStringLiteral("ｱﾙﾊﾞﾑ開く"), true},
        {&MainFrm::mnuSave_Click, "mnuFil", "mnuSave", QStringLiteral("保存"),
         QKeySequence(Qt::CTRL | Qt::Key_S), "bt_save", QStringLiteral("保存"), true},
        {&MainFrm::mnuEnd_Click,
         "mnuFil",
         "mnuEnd",
         QStringLiteral("終了"),
         QKeySequence(Qt::CTRL | Qt::Key_Q),
         nullptr,
         {},
         false},
        {&MainFrm::mnuDirSel_Click, "mnuLoad", "mnuDirSel", QStringLiteral("ﾎﾙﾀﾞ検索"),
         QKeySequence(Qt::CTRL | Qt::Key_I), "bt_sh", QStringLiteral("ﾎﾙﾀﾞｰ検索"), true},
    };
    return commands;
}

} // namespace vuk
