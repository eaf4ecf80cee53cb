#include "textedit/texteditdialog.h"

#include "window/appstate.h"

#include <QWidget>

void openTextEditDialog(QWidget *, AppState &)
{
}
