#include "app/statustext.h"

#include <QLocale>

namespace {

QString count(int n)
{
    // Digit groups, as counts of files are read at a glance: 100,000件.
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(n);
}

} // namespace

QString listCountsText(int fileRows, int rowsToRename)
{
    return QStringLiteral("ファイル %1件　名前の変更待ち %2件").arg(count(fileRows), count(rowsToRename));
}

QString renameRunText(const RenameRunCounts &counts)
{
    QString text = QStringLiteral("%1件の名前を変更しました").arg(count(counts.renamed));
    QStringList rest;
    if (counts.failed > 0)
        rest << QStringLiteral("変更できなかったファイル %1件").arg(count(counts.failed));
    if (counts.missing > 0)
        rest << QStringLiteral("存在しないファイル %1件").arg(count(counts.missing));
    if (!rest.isEmpty())
        text += QStringLiteral("（") + rest.join(QStringLiteral("、")) + QStringLiteral("）");
    return text;
}

QString windowTitleFor(const QString &saveFile)
{
    if (saveFile.isEmpty())
        return QStringLiteral("Vemora");
    // The name after the last separator of either kind: paths are shown in
    // the platform's form.
    const qsizetype cut = qMax(saveFile.lastIndexOf(QLatin1Char('/')), saveFile.lastIndexOf(QLatin1Char('\\')));
    return saveFile.mid(cut + 1) + QStringLiteral("[*] - Vemora");
}
