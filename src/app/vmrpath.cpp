#include "app/vmrpath.h"

#include "app/userinterface.h"
#include "io/pathnames.h"

#include <QFileInfo>

QString vmrPathToWrite(UserInterface &ui, const QString &chosen, const QString &title)
{
    if (fileNameOf(chosen).contains(QLatin1String(".vmr")))
        return chosen;
    const QString path = chosen + QLatin1String(".vmr");
    // The dialog asked about the name without the extension; the file
    // actually written must not replace another one unasked.
    if (QFileInfo::exists(path)
        && !ui.askYesNo(QStringLiteral("%1 は既に存在します。\n上書きしますか？").arg(fileNameOf(path)), title))
        return QString();
    return path;
}
