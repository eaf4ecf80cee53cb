#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// What a drop takes from one folder, as the file manager shows it.
struct FolderEntries {
    /// Names of the files, in name order: no hidden files, no special files.
    /// A name in code page 932 keeps its bytes (io/nativepath.h).
    QStringList files;
    /// Names of the subfolders to walk, in name order: no hidden folders and
    /// no folder symlinks (a link loop cannot make a walk endless).
    QStringList folders;
    /// Files and folders whose names read neither as UTF-8 nor as code page
    /// 932: the list could not show them, so they are only reported, each as
    /// its name shown as well as it can be (a trailing separator marks a folder).
    QStringList unreadable;
    /// False when the folder could not be opened; error tells why.
    bool readable = true;
    int error = 0;
};

/// turn, when given, is called every few thousand names: a folder of 100,000
/// files takes a few hundred milliseconds to list and put in name order, and
/// the caller's window keeps painting meanwhile.
FolderEntries listFolder(const QString &folder, const std::function<void()> &turn = {});

/// Name order of the file manager: the system locale's collation, numbers
/// compared by value (img2 before img10); names kept as bytes by the text
/// they show.
void sortNames(QStringList &names, const std::function<void()> &turn = {});

/// The same text for every path of one folder (symlinks and alternative
/// spellings included); empty when the folder cannot be looked at.
QString folderIdentity(const QString &folder, int *error = nullptr);

/// folder and name joined with one separator.
QString joinPath(const QString &folder, const QString &name);
