#pragma once

#include "serial/serialquestions.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

/// Plays the serial numbering dialog from a list of button presses and the
/// preview from a list of answers, recording what each was shown.
class ScriptedSerialQuestions : public SerialQuestions {
public:
    enum class Button { Ok, Cancel, CloseBox };
    struct Press {
        Button button;
        QString text; // what Text1 holds at the press
        int target; // the option selected at the press
    };

    QQueue<Press> presses; // consumed until one closes the dialog
    QQueue<bool> previewAnswers;
    QList<SerialDialogSetup> setups; // one per opening
    QStringList previews; // each preview's lines, each followed by CR LF
    int unexpected = 0; // dialogs shown without a scripted answer left

    SerialDialogOutcome askTemplate(const SerialDialogSetup &setup, const SerialOkCheck &okCheck) override
    {
        setups.append(setup);
        while (!presses.isEmpty()) {
            const Press p = presses.dequeue();
            if (p.button == Button::Ok) {
                if (okCheck(p.text, p.target))
                    return { p.text, p.target, p.text };
                continue; // refused: the dialog stays open
            }
            return { QString(), p.target, p.text };
        }
        ++unexpected;
        return { QString(), setup.target, setup.templateText };
    }

    bool confirmPreview(const QStringList &lines) override
    {
        QString text;
        for (const QString &line : lines)
            text += line + QLatin1String("\r\n");
        previews.append(text);
        if (previewAnswers.isEmpty()) {
            ++unexpected;
            return false;
        }
        return previewAnswers.dequeue();
    }
};
