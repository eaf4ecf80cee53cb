#pragma once

#include "rename/renamequestions.h"

#include <QDialog>

#include <memory>

class QWidget;

/// Dialog: the forbidden-character question. It can be left only through its
/// three buttons; answer() is 1 (はい), 2 (いいえ) or 3 (キャンセル), 0 while open.
class ForbiddenCharsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ForbiddenCharsDialog(QWidget *parent = nullptr);

    int answer() const { return m_answer; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    int m_answer = 0;
};

/// Shows Dialog modally and gives its answer.
ForbiddenCharsAnswer askForbiddenChars(QWidget *parent);

/// The question before the first move when the plan refuses files, with
/// their list open as details; true for はい.
bool askRenameRest(QWidget *parent, int refused, const QString &details);

/// The Qt dialogs of the renaming (forbidden characters, the files the plan
/// refuses) over parent, which must outlive them.
std::unique_ptr<RenameQuestions> makeRenameDialogs(QWidget *parent);
