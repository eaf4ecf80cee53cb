#pragma once

#include "app/appstate.h"
#include "scriptedrenamequestions.h"
#include "scripteduserinterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

/// A list of real files in a folder of their own, with scripted questions
/// and a separate data folder for backups and the journal.
struct RenameFixture {
    QTemporaryDir files;
    QTemporaryDir data;
    AppState app;
    ScriptedUserInterface ui;
    ScriptedRenameQuestions questions;

    RenameFixture()
    {
        app.ui = &ui;
        app.renameQuestions = &questions;
        app.dataDir = data.path();
        app.list.setRows(1);
        app.state.listHasFiles = true;
        app.state.renamePending = true;
    }

    QString path(const QString &name) const { return files.filePath(name); }

    /// The folder's file names, sorted, hidden ones too.
    QStringList names() const
    {
        QStringList n = QDir(files.path()).entryList(QDir::Files | QDir::Hidden);
        n.sort();
        return n;
    }

    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    /// Appends a row for the file name (created with its name as content).
    int addRow(const QString &name, const QString &after, const QString &ext, bool create = true)
    {
        if (create) {
            QFile f(path(name));
            if (f.open(QIODevice::WriteOnly))
                f.write(name.toUtf8());
        }
        RenameList &list = app.list;
        const int row = list.rows();
        list.setRows(row + 1);
        list.setText(row, colBefore, name);
        list.setText(row, colAfter, after);
        list.setText(row, colExt, ext);
        list.setText(row, colCreated, QStringLiteral("2026/01/02 3:04:05"));
        list.setText(row, colPath, path(name));
        return row;
    }
};
