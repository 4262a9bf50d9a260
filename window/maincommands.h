#pragma once

#include <QKeySequence>
#include <QString>

#include <vector>

namespace vuk {

class MainFrm;

// A menu of the main window's menu bar.
struct MainMenu
{
    const char *name; // the menu's objectName
    QString title;
};

// A command of the main window: its menu item and, where it has one, its toolbar button,
// both of which run `handler`.
struct MainCommand
{
    void (MainFrm::*handler)();
    const char *menu; // the objectName of the menu that holds the item
    const char *item; // the item's objectName
    QString text;     // the item's text
    // The item's key, shown beside its text: the desktop's standard key for the command.
    QKeySequence shortcut;
    // The button's key, its action's and its own objectName, and its image
    // (toolbarImage); none for a command without a button.
    const char *button;
    QString tip; // the button's tooltip and accessible name
    // Refused, and greyed out, while a job of the file dialog runs: item, button and key.
    bool refusedDuringJob;
};

// The menus, in the menu bar's order.
const std::vector<MainMenu> &mainMenus();
// The commands, each menu's items in its order; the toolbar's buttons in the same order.
const std::vector<MainCommand> &mainCommands();

} // namespace vuk
