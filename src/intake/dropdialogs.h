#pragma once

#include "intake/dropquestions.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QButtonGroup;
class QLabel;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

/// Form2: how deep a dropped folder is taken. Left only through its buttons.
class FolderDialog : public QDialog {
    Q_OBJECT
public:
    explicit FolderDialog(QWidget *parent = nullptr);
    void setSliderPosition(int position);
    /// Whether Form5 follows "OK" and "取り込まない".
    void setAskApply(bool ask) { m_askApply = ask; }
    FolderAnswer answer() const { return m_answer; }
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void choose(FolderChoice folderChoice);

    QSlider *m_slider;
    bool m_askApply = true;
    FolderAnswer m_answer;
};

/// Form5: "以後もこの選択を適用しますか？". Left only through its buttons.
class ApplyQuestion : public QDialog {
    Q_OBJECT
public:
    explicit ApplyQuestion(QWidget *parent = nullptr);
    FolderAnswer::Apply answer() const { return m_answer; }
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    FolderAnswer::Apply m_answer = FolderAnswer::Apply::No;
};

/// Form4: how dropped save files are taken in. Left only through "OK".
class ImportMethodDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImportMethodDialog(QWidget *parent = nullptr);
    /// Enables the third option, clearing the list.
    void setClearOffered(bool offered);
    /// The option selected when "OK" was pressed.
    ImportMethod method() const { return m_method; }
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QButtonGroup *m_options;
    QRadioButton *m_clear;
    ImportMethod m_method = ImportMethod::AsFile;
};

/// The drop's questions as real dialogs, and the walk's progress window.
class QtDropQuestions : public QObject, public DropQuestions {
    Q_OBJECT
public:
    explicit QtDropQuestions(QWidget *parent);
    ~QtDropQuestions() override;

    FolderAnswer askFolderDepth(const QString &caption, int sliderPosition, bool askApply) override;
    ImportMethod askImportMethod(bool clearOffered) override;
    bool walkProgress(int filesFound, const QString &folder) override;
    void walkFinished() override;

    /// How long a walk runs before its progress window shows (about a second).
    void setProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }

private:
    QWidget *m_parent;
    QElapsedTimer m_walkTimer;
    QPointer<QProgressDialog> m_progress;
    int m_progressDelay = 1000;
};
