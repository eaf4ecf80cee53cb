#pragma once

#include "app/userinterface.h"

class QWidget;

/// Message boxes and file dialogs of Qt, owned by the main window.
class QtUserInterface : public UserInterface {
public:
    explicit QtUserInterface(QWidget *parent);

    Answer askYesNoCancel(const QString &text, const QString &title) override;
    Answer askYesNoCancelWithDetails(const QString &text, const QString &title, const QString &details) override;
    bool askYesNo(const QString &text, const QString &title) override;
    bool askYesNoDefaultNo(const QString &text, const QString &title) override;
    bool askOkCancel(const QString &text, const QString &title) override;
    void showMessage(const QString &text, const QString &title) override;
    void showWarning(const QString &text, const QString &title) override;
    QString openFileName(const QString &filter, const QString &title, const QString &folder) override;
    QString saveFileName(
        const QString &filter, const QString &title, bool confirmOverwrite, const QString &folder) override;
    void showFileReport(const QString &title, const QString &label, const QString &text) override;
    void showFolder(const QString &folder) override;
    /// The main window's status bar, when the parent is a main window.
    void showStatus(const QString &text) override;

    /// "desc|*.vmr|desc2|*.a;*.b|" in Qt's form: "desc (*.vmr);;desc2 (*.a *.b)".
    static QString qtFilter(const QString &filter);

private:
    // A plain pointer that this class never deletes; the widget must still exist whenever a dialog
    // is opened.
    QWidget *m_parent;
};
