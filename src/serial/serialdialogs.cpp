/*
 * Puts the two serial numbering windows behind the SerialQuestions interface, so that the
 * numbering code asks its questions without knowing the widgets. Each question builds its dialog
 * on the stack, runs it modally and returns the answer.
 */
#include "serial/serialdialogs.h"

#include "serial/serialpreviewdialog.h"
#include "serial/serialquestions.h"
#include "serial/serialtemplatedialog.h"

#include <QPointer>
#include <QWidget>

namespace {

/// Shows the real Form6 and Form7, each created when shown and gone when closed.
class WidgetSerialQuestions : public SerialQuestions {
public:
    explicit WidgetSerialQuestions(QWidget *parent)
        : m_parent(parent)
    {
    }

    SerialDialogOutcome askTemplate(const SerialDialogSetup &setup, const SerialOkCheck &okCheck) override
    {
        SerialTemplateDialog dialog(m_parent);
        dialog.setSetup(setup);
        dialog.setOkCheck(okCheck);
        dialog.exec();
        // Read after exec() has returned and before the dialog is destroyed at the end of this
        // scope.
        return dialog.outcome();
    }

    bool confirmPreview(const QStringList &lines) override
    {
        SerialPreviewDialog dialog(m_parent);
        dialog.setLines(lines);
        return dialog.exec() == QDialog::Accepted;
    }

private:
    // Becomes null when the parent is destroyed first; later dialogs then open without a parent.
    QPointer<QWidget> m_parent;
};

} // namespace

std::unique_ptr<SerialQuestions> makeSerialDialogs(QWidget *parent)
{
    return std::make_unique<WidgetSerialQuestions>(parent);
}
