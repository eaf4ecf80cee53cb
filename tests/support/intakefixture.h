/*
 * Wires an AppState to a scripted user interface and a plain edit box, and gives tests helpers
 * that put files on disk and into the list. The constructor connects the parts, fill() loads rows,
 * and rows() and paths() read the list back as strings to compare. Row 0 is the header, so data
 * rows run from 1 to list.rows() - 1.
 */
#pragma once

#include "app/appstate.h"
#include "app/listoperations.h"
#include "intake/filedate.h"
#include "list/editbox.h"
#include "scripteduserinterface.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtTest>

/// A fresh list in its start-up state, wired to a scripted user interface.
struct IntakeApp {
    AppState app;
    ScriptedUserInterface ui;
    PlainEditBox editBox;

    // app keeps the addresses of the sibling members ui and editBox, so an IntakeApp has to stay
    // where it was built and not be copied.
    IntakeApp()
    {
        app.ui = &ui;
        app.editBox = &editBox;
        app.settings = Settings::defaults();
        resetList(app);
        renumberRows(app.list);
    }

    /// Columns 1..5 of every data row, one string per row.
    QStringList rows() const
    {
        QStringList out;
        for (int r = 1; r < app.list.rows(); ++r) {
            QStringList cells;
            for (int c = colBefore; c <= colPath; ++c)
                cells << app.list.text(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    QStringList paths() const
    {
        QStringList out;
        for (int r = 1; r < app.list.rows(); ++r)
            out << app.list.text(r, colPath);
        return out;
    }

    /// Fills the list with the given files as a drop onto an empty list would.
    void fill(const QStringList &files)
    {
        // One row more than there are files, for the header: two files give three rows, with
        // files.at(0) in row 1.
        app.list.setRows(int(files.size()) + 1);
        for (int i = 0; i < files.size(); ++i) {
            const int r = i + 1;
            app.list.setText(r, colBefore, QFileInfo(files.at(i)).fileName());
            app.list.setText(r, colAfter, QString());
            app.list.setText(r, colExt, QString());
            // A file whose date cannot be had gets an empty cell.
            app.list.setText(r, colCreated, fileDateOf(files.at(i)).value_or(QString()));
            app.list.setText(r, colPath, files.at(i));
        }
        renumberRows(app.list);
        markListLoaded(app);
    }
};

// An empty return means that the file could not be opened for writing.
inline QString makeFile(const QString &path, const QByteArray &content = QByteArray("x"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(content);
    return path;
}

// The last path is ended too: "a" and "b" give "a\r\nb\r\n", and an empty list gives an empty
// string.
inline QString crlfJoined(const QStringList &paths)
{
    QString out;
    for (const QString &p : paths)
        out += p + QStringLiteral("\r\n");
    return out;
}
