#pragma once

#include "commandnames.h"
#include "window/lineeditbox.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QMenu>
#include <QString>

// The main window's parts that tests reach by name, as the user does.

/// The action of a command by its objectName; nullptr for an unknown name.
inline QAction *actionNamed(const MainWindow &window, const QString &name)
{
    const std::optional<CommandId> command = commandNamed(name);
    return command ? window.action(*command) : nullptr;
}

/// Text1, the line of the edit box.
inline EditLine *editLineOf(const MainWindow &window)
{
    return window.findChild<EditLine *>(QStringLiteral("Text1"));
}

/// The grid's context menu (rightclick).
inline QMenu *contextMenuOf(const MainWindow &window)
{
    return window.findChild<QMenu *>(QStringLiteral("rightclick"));
}

/// The header row's menu: 並べ替え.
inline QMenu *headerMenuOf(const MainWindow &window)
{
    return window.findChild<QMenu *>(QStringLiteral("headerMenu"));
}
