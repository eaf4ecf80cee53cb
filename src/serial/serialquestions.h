#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// What the serial numbering dialog (Form6) opens with.
struct SerialDialogSetup {
    QString templateText; // Text1
    bool nameTargetEnabled = true; // Option1(0) "変更後"
    bool extensionTargetEnabled = true; // Option1(1) "拡張子"
    int target = 0; // the option selected: 0 変更後, 1 拡張子
};

/// How the serial numbering dialog closed.
struct SerialDialogOutcome {
    QString confirmedTemplate; // the text accepted by OK; empty for キャンセル and the close box
    int target = 0; // the option selected when it closed
    QString boxText; // Text1 when it closed, whichever way
};

/// The OK check: called with Text1 and the selected target; true lets the
/// dialog close with the text confirmed, false keeps it open (the check has
/// shown its message).
using SerialOkCheck = std::function<bool(const QString &text, int target)>;

/// The two modal windows of serial numbering. The widgets layer shows Form6
/// and Form7; tests script them.
class SerialQuestions {
public:
    virtual ~SerialQuestions() = default;

    /// Shows the template dialog until OK passes okCheck, or キャンセル or the
    /// close box ends it.
    virtual SerialDialogOutcome askTemplate(const SerialDialogSetup &setup, const SerialOkCheck &okCheck) = 0;
    /// Shows the preview (Form7) with one line for each numbered row; true
    /// when its OK was pressed.
    virtual bool confirmPreview(const QStringList &lines) = 0;
};
