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
    static const std::vector<MainCommand> commands{
        {&MainFrm::mnuNew_Click, "mnuFil", "mnuNew", QStringLiteral("新規作成"), "bt_new",
         QStringLiteral("新規作成"), true},
        {&MainFrm::mnuOpn_Click, "mnuFil", "mnuOpn", QStringLiteral("開く"), "bt_open",
         QStringLiteral("ｱﾙﾊﾞﾑ開く"), true},
        {&MainFrm::mnuSave_Click, "mnuFil", "mnuSave", QStringLiteral("保存"), "bt_save",
         QStringLiteral("保存"), true},
        {&MainFrm::mnuEnd_Click, "mnuFil", "mnuEnd", QStringLiteral("終了"), nullptr, {}, false},
        {&MainFrm::mnuDirSel_Click, "mnuLoad", "mnuDirSel", QStringLiteral("ﾎﾙﾀﾞ検索"), "bt_sh",
         QStringLiteral("ﾎﾙﾀﾞｰ検索"), true},
    };
    return commands;
}

} // namespace vuk
