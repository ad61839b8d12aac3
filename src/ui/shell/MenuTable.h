#pragma once
// The main window's menu bar as data: every menu and entry in its order with
// its exact caption, the action or handler name it is bound to, and whether
// it is hidden. Screens connect to the actions by name.
#include <QString>
#include <QList>

namespace az::ui {

struct MenuEntry {
    const char *menu;      // top-level caption
    const char *caption;   // nullptr: a separator
    const char *name;      // action or handler name (object name of the QAction)
    bool hidden = false;
    enum Kind { Action, Check, Separator } kind = Action;
    bool checked = false;  // initial tick of a check item
};

const QList<MenuEntry> &mainMenu();

// Actions that no menu entry shows: name, caption, shortcut (may be empty).
struct LooseAction {
    const char *name;
    const char *caption;
    const char *shortcut;
};
const QList<LooseAction> &looseActions();

} // namespace az::ui
