#include "settings/settingsfile.h"

#include "io/pathbytes.h"
#include "io/recordline.h"
#include "io/safefile.h"
#include "io/startupfile.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

int fileNumber(bool flag)
{
    return flag ? 1 : 0;
}

bool isOneCharacter(const QString &text)
{
    return text.size() == 1 || (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate());
}

// The next number field of a step: nullopt once the step has run out of
// fields; a value outside [low, high] reads as the fallback (a hand-edited
// file must not select an option that does not exist).
std::optional<int> nextNumber(RecordLineReader &reader, int low, int high, int fallback, bool &ok)
{
    if (!ok)
        return std::nullopt;
    const std::optional<qint64> value = reader.readNumber();
    if (!value) {
        ok = false;
        return std::nullopt;
    }
    return *value >= low && *value <= high ? int(*value) : fallback;
}

void readNumber(RecordLineReader &reader, int &field, int low, int high, int fallback, bool &ok)
{
    if (const std::optional<int> value = nextNumber(reader, low, high, fallback, ok))
        field = *value;
}

// A check box's state: 1 is on, 0 off.
void readFlag(RecordLineReader &reader, bool &field, bool fallback, bool &ok)
{
    if (const std::optional<int> value = nextNumber(reader, 0, 1, fileNumber(fallback), ok))
        field = *value == 1;
}

// An option group's choice: the index of its option, 0 to last.
template<typename Choice>
void readChoice(RecordLineReader &reader, Choice &field, Choice last, Choice fallback, bool &ok)
{
    if (const std::optional<int> value = nextNumber(reader, 0, int(last), int(fallback), ok))
        field = Choice(*value);
}

void readCharacter(RecordLineReader &reader, QString &field, const QString &fallback, bool &ok)
{
    if (!ok)
        return;
    const std::optional<QString> value = reader.readText();
    if (!value) {
        ok = false;
        return;
    }
    field = isOneCharacter(*value) ? *value : fallback;
}

// The fields of a step that were never loaded take the defaults. A loaded
// record always holds a one-character split character, and a loaded line 4 a
// target or a template, so empty values mean "never loaded".
void fillUnloadedWithDefaults(Settings &settings, bool includeSerial)
{
    const Settings defaults = Settings::defaults();
    if (settings.pasteSplitChar.isEmpty()) {
        Settings loaded = defaults;
        loaded.serialTarget = settings.serialTarget;
        loaded.serialTemplate = settings.serialTemplate;
        settings = loaded;
    }
    if (includeSerial && settings.serialTarget == 0 && settings.serialTemplate.isEmpty()) {
        settings.serialTarget = defaults.serialTarget;
        settings.serialTemplate = defaults.serialTemplate;
    }
}

// A program installed into a prefix runs from the prefix's bin folder (the
// .deb's /usr/bin, cmake --install's <prefix>/bin); run from anywhere else it
// runs from its build folder or a folder it was unpacked into.
bool isInstalledProgramFolder(const QString &programDir)
{
    return QDir(QDir::cleanPath(programDir)).dirName() == QLatin1String("bin");
}

// The program's own folder serves only when the user alone may write there:
// otherwise another user could plant a journal or replace the settings.
bool isTheUsersAlone(const QString &folder)
{
#ifdef Q_OS_WIN
    // isWritable() does not look at NTFS rights (a folder under Program Files
    // passes): only a file made there tells.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("vemora-XXXXXX.tmp")));
    return probe.open();
#else
    struct stat st;
    return ::stat(nativeFromPath(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && ::access(nativeFromPath(folder).constData(), W_OK) == 0;
#endif
}

} // namespace

QString dataDirectoryFor(const QString &programDir)
{
    if (!isInstalledProgramFolder(programDir) && isTheUsersAlone(programDir))
        return programDir;
    const QString perUser = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                .filePath(QStringLiteral("vemora"));
    makePrivateFolder(perUser);
    return perUser;
}

QString defaultDataDirectory()
{
    return dataDirectoryFor(QCoreApplication::applicationDirPath());
}

void readSettings(Settings &settings, const QByteArray &bytes, bool includeSerial)
{
    const Settings defaults = Settings::defaults();
    RecordLineReader reader = RecordLineReader::fromBytes(bytes);

    bool ok = true;
    readCharacter(reader, settings.pasteSplitChar, defaults.pasteSplitChar, ok);
    readCharacter(reader, settings.copyDelimiter, defaults.copyDelimiter, ok);
    readFlag(reader, settings.copyDotBetweenNameAndExt, defaults.copyDotBetweenNameAndExt, ok);
    readFlag(reader, settings.fitColumnsAfterEdit, defaults.fitColumnsAfterEdit, ok);

    ok = true;
    readChoice(reader, settings.saveFileDropMode, SaveFilesAsk, defaults.saveFileDropMode, ok);
    readFlag(reader, settings.singleSaveFileClearsList, defaults.singleSaveFileClearsList, ok);
    readChoice(reader, settings.folderDropMode, FoldersAsk, defaults.folderDropMode, ok);
    readNumber(reader, settings.folderDepth, 1, 5, defaults.folderDepth, ok);

    ok = true;
    readChoice(reader, settings.backupMode, BackupAsk, defaults.backupMode, ok);

    if (includeSerial) {
        ok = true;
        readNumber(reader, settings.serialTarget, 0, 1, defaults.serialTarget, ok);
        if (ok) {
            if (const std::optional<QString> text = reader.readText())
                settings.serialTemplate = *text;
        }
    }
}

QByteArray settingsFileBytes(const Settings &settings, const std::optional<SerialLine> &line4)
{
    RecordLineWriter writer;
    writer.addText(settings.pasteSplitChar);
    writer.addText(settings.copyDelimiter);
    writer.addNumber(fileNumber(settings.copyDotBetweenNameAndExt));
    writer.addNumber(fileNumber(settings.fitColumnsAfterEdit));
    writer.endRecord();
    writer.addNumber(int(settings.saveFileDropMode));
    writer.addNumber(fileNumber(settings.singleSaveFileClearsList));
    writer.addNumber(int(settings.folderDropMode));
    writer.addNumber(settings.folderDepth);
    writer.endRecord();
    writer.addNumber(int(settings.backupMode));
    writer.endRecord();
    if (line4) {
        writer.addNumber(line4->target);
        writer.addText(line4->templateText);
        writer.endRecord();
    }
    return writer.toBytes();
}

std::optional<SerialLine> readSerialLine(const QByteArray &bytes)
{
    RecordLineReader reader = RecordLineReader::fromBytes(bytes);
    for (int i = 0; i < 9; ++i) {
        if (!reader.readText())
            return std::nullopt;
    }
    const std::optional<qint64> target = reader.readNumber();
    const std::optional<QString> text = reader.readText();
    if (!target || !text)
        return std::nullopt;
    return SerialLine { *target, *text };
}

QByteArray defaultSettingsBytes()
{
    const Settings defaults = Settings::defaults();
    return settingsFileBytes(defaults, SerialLine { defaults.serialTarget, defaults.serialTemplate });
}

namespace {

// Eleven short values: anything near this size is not a settings file.
constexpr qint64 settingsFileLimit = 1024 * 1024;

} // namespace

void loadSettings(Settings &settings, const QString &path, bool includeSerial)
{
    const qint64 limit = settingsFileLimit;
    if (StartupFile(path, limit).status() == StartupFile::Status::Missing && !writeDefaultSettings(path)) {
        // Nowhere to keep the settings: run with the defaults rather than
        // with empty texts and zeros.
        readSettings(settings, defaultSettingsBytes(), includeSerial);
        return;
    }
    // A FIFO, a device or something huge in its place is damaged as an
    // unreadable file is: what was never loaded takes the defaults.
    const StartupFile file(path, limit);
    if (file.isRead())
        readSettings(settings, file.bytes(), includeSerial);
    else
        fillUnloadedWithDefaults(settings, includeSerial);
}

WriteResult saveSettings(const Settings &settings, const QString &path, bool includeSerial, int serialTarget,
    const QString &serialTemplate, FileWriteCalls &calls)
{
    std::optional<SerialLine> line4;
    if (includeSerial) {
        line4 = SerialLine { serialTarget, serialTemplate };
    } else {
        // Read as at start: a FIFO or a device in its place must not hang
        // the save; it is replaced without a line 4.
        const StartupFile old(path, settingsFileLimit);
        if (old.isRead())
            line4 = readSerialLine(old.bytes());
    }
    return writeFileSafely(path, settingsFileBytes(settings, line4), FolderSync::Now, FileAccess::Private, calls);
}

WriteResult writeDefaultSettings(const QString &path)
{
    return writeFileSafely(path, defaultSettingsBytes(), FolderSync::Now, FileAccess::Private);
}
