#pragma once

#include "app/commandstate.h"
#include "app/commandtable.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <optional>

// Commands by the objectName of their action, as tests and users name them.

/// The command whose action is named objectName; none for an unknown name.
inline std::optional<CommandId> commandNamed(QStringView objectName)
{
    for (const CommandInfo &info : commandTable()) {
        if (objectName == QLatin1String(info.objectName))
            return info.command;
    }
    return std::nullopt;
}

/// The enabled state of the command named objectName; false for an unknown name.
inline bool commandEnabled(const CommandState &commands, const QString &objectName)
{
    const std::optional<CommandId> command = commandNamed(objectName);
    return command && commands.isEnabled(*command);
}
