#pragma once

// A small AppState for fuzz targets: a list of a few files, answers that come
// from the input, and an in-memory clipboard.
#include "app/appstate.h"
#include "app/listoperations.h"
#include "app/userinterface.h"
#include "clipboard/clipboard.h"
#include "list/editbox.h"

#include <cstdlib>

class FuzzUserInterface : public UserInterface {
public:
    unsigned answers = 0; // bit k answers question k
    int asked = 0;
    // Takes one bit per question, lowest first, and starts over after 32. With answers = 5 the
    // replies are yes, no, yes, then no up to the 32nd question; the 33rd is yes again.
    bool next() { return (answers >> (asked++ % 32)) & 1u; }
    // Cancel is never given, so callers are tried only with Yes and No.
    Answer askYesNoCancel(const QString &, const QString &) override { return next() ? Answer::Yes : Answer::No; }
    bool askYesNo(const QString &, const QString &) override { return next(); }
    bool askOkCancel(const QString &, const QString &) override { return next(); }
    void showMessage(const QString &, const QString &) override { }
    void showWarning(const QString &, const QString &) override { }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, bool, const QString &) override { return {}; }
    void showFileReport(const QString &, const QString &, const QString &) override { }
};

class FuzzClipboard : public Clipboard {
public:
    QString value;
    bool hasText() const override { return true; }
    QString text() const override { return value; }
    void setText(const QString &text) override { value = text; }
};

// The app holds pointers to the other members, so a copied FuzzApp would still point into the
// original.
struct FuzzApp {
    AppState app;
    FuzzUserInterface ui;
    FuzzClipboard clipboard;
    PlainEditBox editBox;

    explicit FuzzApp(int dataRows)
    {
        app.ui = &ui;
        app.clipboard = &clipboard;
        app.editBox = &editBox;
        app.focusedControl = [] { return QStringLiteral("grd"); };
        // A fixed 120 per UTF-16 unit needs no font and gives the same widths on every run:
        // "name1" measures 600.
        app.measure = [](const QString &t) { return int(t.size()) * 120; };
        app.settings = Settings::defaults();
        resetList(app);
        // Row 0 is the header, so FuzzApp(3) has rows() == 4.
        app.list.setRows(dataRows + 1);
        for (int r = 1; r <= dataRows; ++r) {
            app.list.setText(r, colBefore, QStringLiteral("file%1.tar.gz").arg(r));
            app.list.setText(r, colAfter, QStringLiteral("name%1").arg(r));
            app.list.setText(r, colExt, QStringLiteral("e%1").arg(r % 10));
            app.list.setText(r, colCreated, QStringLiteral("2026/01/02 3:04:05"));
            app.list.setText(r, colPath, QStringLiteral("/d/file%1.tar.gz").arg(r));
        }
        renumberRows(app.list);
        markListLoaded(app);
    }

    /// Aborts unless the header row and the number column are as resetList and renumberRows left them.
    void checkFrame() const
    {
        static const char *const headers[] = { "", "変換前", "変換後", "拡張子", "作成日時", "ファイルパス" };
        for (int c = 0; c < 6; ++c) {
            if (app.list.text(0, c) != QString::fromUtf8(headers[c]))
                std::abort();
        }
        // Runs to the current row count, so it also holds after an operation has added or removed
        // rows.
        for (int r = 1; r < app.list.rows(); ++r) {
            if (app.list.text(r, colNumber) != QString::number(r))
                std::abort();
        }
        if (app.list.rows() > RenameList::MaxRows)
            std::abort();
    }
};
