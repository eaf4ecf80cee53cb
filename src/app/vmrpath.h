#pragma once

#include <QString>

class UserInterface;

/// The path a save dialog's answer is written to: chosen with ".vmr" appended
/// when its name has none. "" when that appended name is an existing file's
/// and the user, asked under title, does not want it replaced.
QString vmrPathToWrite(UserInterface &ui, const QString &chosen, const QString &title);
