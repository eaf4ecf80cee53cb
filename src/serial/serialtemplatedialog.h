#pragma once

#include "serial/serialquestions.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

/// Form6 "連番入力": the template box, the target options and the tag
/// captions. Values in through setSetup, out through outcome(); the OK
/// check is the core's, handed in with setOkCheck.
class SerialTemplateDialog : public QDialog {
    Q_OBJECT
public:
    explicit SerialTemplateDialog(QWidget *parent = nullptr);

    void setSetup(const SerialDialogSetup &setup);
    void setOkCheck(const SerialOkCheck &check) { m_okCheck = check; }
    /// The confirmed template (empty unless OK passed), the selected target
    /// and the box text.
    SerialDialogOutcome outcome() const;
    int target() const;

    /// Greys the captions of the tags that cannot serve an extension while
    /// target is 1.
    void updateVariableLabels(int target);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pressOk();
    void pressCancel();

    QLineEdit *m_text = nullptr;
    QRadioButton *m_options[2] = { nullptr, nullptr };
    QList<QLabel *> m_tagLabels;
    SerialOkCheck m_okCheck;
    QString m_choice;
};
