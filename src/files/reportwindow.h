#pragma once

#include <QString>

class QWidget;

/// Form8: the modal report window listing skipped files.
void showReportWindow(QWidget *parent, const QString &title, const QString &label, const QString &text);
