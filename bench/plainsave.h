#pragma once

// Save files written and read the plain way, for the baselines: the text
// built in one string and converted by Qt's code page 932 codec, the file
// written and read with system calls, one thread.
#include <QByteArray>
#include <QString>
#include <QStringView>

/// Appends one record: three texts in double quotes, separated by ",", CR LF.
void appendPlainRecord(QString &text, QStringView first, QStringView second, QStringView third);
/// The text in code page 932.
QByteArray plainCp932(const QString &text);
/// Replaces the file at path safely: a temporary file beside it, write,
/// fdatasync, rename over the file, fsync of folder. Empty, or what failed.
QString plainSafeWrite(const QByteArray &path, const QByteArray &folder, const QByteArray &bytes);

/// read(2) of a save file, its text decoded from code page 932, its records
/// parsed into texts and a stat of every record's path: how many of the
/// records name a file that is there, or -1 when the file is no save file.
int plainReadSave(const QByteArray &path);
