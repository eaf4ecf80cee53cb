#include "serial/serialdialogs.h"

#include "serial/dialoglayout.h"
#include "serial/serialpreviewdialog.h"
#include "serial/serialquestions.h"
#include "serial/serialtemplatedialog.h"
#include "window/appstate.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

/// Shows the real Form6 and Form7, each created when shown and gone when closed.
class WidgetSerialQuestions : public QObject, public SerialQuestions {
public:
    explicit WidgetSerialQuestions(QWidget *parent)
        : QObject(parent)
        , m_parent(parent)
    {
    }

    SerialDialogOutcome askTemplate(const SerialDialogSetup &setup, const SerialOkCheck &okCheck) override
    {
        SerialTemplateDialog dialog(m_parent);
        dialog.setSetup(setup);
        dialog.setOkCheck(okCheck);
        dialog.exec();
        return dialog.outcome();
    }

    bool confirmPreview(const QString &text) override
    {
        SerialPreviewDialog dialog(m_parent);
        dialog.setText(text);
        return dialog.exec() == QDialog::Accepted;
    }

private:
    QPointer<QWidget> m_parent;
};

} // namespace

void SerialLayout::centreOnScreen(QWidget *dialog)
{
    const QWidget *parent = dialog->parentWidget();
    const QScreen *screen = parent ? parent->screen() : dialog->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect frame = dialog->frameGeometry();
    dialog->move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
}

void installSerialDialogs(AppState &app, QWidget *parent)
{
    app.serialQuestions = new WidgetSerialQuestions(parent);
}
