/*
 * Supplies showReportWindow as a call that returns at once, leaving its arguments unused.
 */
#include "files/reportwindow.h"

#include <QWidget>

void showReportWindow(QWidget *, const QString &, const QString &, const QString &)
{
}
