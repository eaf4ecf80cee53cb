#include "intake/savefile.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/filedialogfolder.h"
#include "app/userinterface.h"
#include "app/writefailure.h"
#include "intake/filedate.h"
#include "io/nativepath.h"
#include "io/pathnames.h"
#include "io/recordline.h"
#include "io/safefile.h"
#include "list/rowfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>

#include <cerrno>
#include <functional>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString crLf = QStringLiteral("\r\n");

// Far above anything the writer makes from a full list; a larger file is not
// a save file and is not read into memory.
constexpr qint64 maxSaveFileBytes = qint64(512) * 1024 * 1024;

// A failed or refused read has no data; the caller's list stays as it was.
SaveFileRead parseSaveData(RecordLineReader &reader)
{
    SaveFileRead read;
    // The count must be a plain number: readNumber() would take garbage as 0.
    const std::optional<QString> first = reader.readText();
    bool ok = false;
    const int count = first ? first->trimmed().toInt(&ok) : 0;
    if (!ok || count < 1) {
        read.failure = SaveFileRead::Failure::NotASaveFile;
        return read;
    }

    SaveData data;
    data.count = count;
    // A count beyond the list's capacity still reads, so that the rows left
    // out can be listed; the file's own size bounds what is read.
    data.records.reserve(qMin(count - 1, int(RenameList::MaxDataRows)));
    for (int k = 1; k < count; ++k) {
        SaveRecord record;
        std::optional<QString> name = reader.readText();
        std::optional<QString> ext = reader.readText();
        std::optional<QString> path = reader.readText();
        if (!name || !ext || !path) {
            read.failure = SaveFileRead::Failure::EndsEarly;
            read.expected = count - 1;
            read.found = k - 1;
            return read;
        }
        record.name = std::move(*name);
        record.ext = std::move(*ext);
        record.path = std::move(*path);
        data.records.append(std::move(record));
    }
    read.data = std::move(data);
    return read;
}

SaveFileRead readDevice(QIODevice &device)
{
    SaveFileRead read;
    if ((!device.isOpen() && !device.open(QIODevice::ReadOnly)) || !device.isReadable()) {
        read.failure = SaveFileRead::Failure::CannotOpen;
        read.error = EIO;
        return read;
    }
    if (!device.isSequential() && device.size() - device.pos() > maxSaveFileBytes) {
        read.failure = SaveFileRead::Failure::TooLarge;
        return read;
    }
    RecordLineReader reader = RecordLineReader::fromDevice(&device);
    return parseSaveData(reader);
}

SaveFileRead cannotOpen(int error)
{
    SaveFileRead read;
    read.failure = SaveFileRead::Failure::CannotOpen;
    read.error = error;
    return read;
}

SaveFileRead openAndRead(const QString &path)
{
    // Opening a pipe waits for a writer and a device may never end: only a
    // plain file (or a link to one) is read.
    if (path.isEmpty())
        return cannotOpen(ENOENT);
    QFile file;
#ifdef Q_OS_UNIX
    // Opened by the system, which names a save file in a Shift_JIS folder as
    // Qt cannot, and tells why it cannot be opened.
    const int fd = ::open(nativeFromPath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return cannotOpen(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SaveFileRead read;
        read.failure = SaveFileRead::Failure::NotAFile;
        return read;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannotOpen(EIO);
    }
    return readDevice(file);
#else
    if (!QFileInfo::exists(path))
        return cannotOpen(ENOENT);
    if (!QFileInfo(path).isFile()) {
        SaveFileRead read;
        read.failure = SaveFileRead::Failure::NotAFile;
        return read;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotOpen(EACCES);
    return readDevice(file);
#endif
}

bool listIsEmpty(const RenameList &list)
{
    return list.text(1, colPath).isEmpty();
}

} // namespace

void addReportLine(QString &text, const QString &path)
{
    text += path;
    text += crLf;
}

void addUnopenableLine(QString &text, const QString &path, int error)
{
    QString why;
    switch (error) {
    case ENAMETOOLONG:
        why = QStringLiteral("パスが長すぎます");
        break;
    case EACCES:
    case EPERM:
        why = QStringLiteral("アクセスが拒否されました");
        break;
    case ELOOP:
        why = QStringLiteral("シンボリックリンクがたどり切れないほど続いています");
        break;
    case EIO:
        why = QStringLiteral("ディスクの読み書きでエラーが起きました");
        break;
    case EMFILE:
    case ENFILE:
        why = QStringLiteral("同時に開けるファイルの数を超えました");
        break;
    default:
        why = qt_error_string(error);
        break;
    }
    text += QStringLiteral("%1（%2）").arg(path, why);
    text += crLf;
}

QString overCapacityLabel(int capacity)
{
    return QStringLiteral("リストの上限（%1件）を超えたため、以下のファイルは取り込まれませんでした").arg(capacity);
}

void showSkippedFiles(AppState &app, const SkippedFiles &skipped)
{
    if (!app.ui)
        return;
    if (!skipped.duplicates.isEmpty())
        app.ui->showFileReport(
            QStringLiteral("重複ファイル"), QStringLiteral("以下のファイルが重複していました"), skipped.duplicates);
    if (!skipped.missing.isEmpty())
        app.ui->showFileReport(QStringLiteral("存在しないファイル"),
            QStringLiteral("以下のファイルが存在しませんでした"), skipped.missing);
    if (!skipped.unreadableNames.isEmpty())
        app.ui->showFileReport(QStringLiteral("取り込めなかったファイル"),
            QStringLiteral("以下のファイルは名前を読み取れないため、取り込まれませんでした"), skipped.unreadableNames);
    if (!skipped.unopenable.isEmpty())
        app.ui->showFileReport(QStringLiteral("開けなかったファイル"),
            QStringLiteral("以下のファイルやフォルダは開けなかったため、取り込まれませんでした"), skipped.unopenable);
    if (!skipped.overCapacity.isEmpty())
        app.ui->showFileReport(
            QStringLiteral("取り込めなかったファイル"), overCapacityLabel(app.list.capacity()), skipped.overCapacity);
}

void refreshAfterIntake(AppState &app)
{
    renumberRows(app.list);
    // A replacement that loaded nothing has reset the list; marking it loaded
    // would enable the file commands on an empty list.
    if (!listIsEmpty(app.list))
        markListLoaded(app);
    fitColumnWidths(app);
    // Records that bring new names (a saved list, a backup to undo with) are
    // renames waiting like typed ones: the rename command applies them, and
    // closing asks before they are lost.
    for (int row = 1; row < app.list.rows(); ++row) {
        if (!app.list.text(row, colAfter).isEmpty() || !app.list.text(row, colExt).isEmpty()) {
            markRenamePending(app);
            break;
        }
    }
}

SaveData listRecords(const RenameList &list)
{
    SaveData data;
    data.count = list.rows();
    data.records.reserve(list.dataRows());
    for (int row = 1; row < list.rows(); ++row)
        data.records.append({ list.text(row, colAfter), list.text(row, colExt), list.text(row, colPath) });
    return data;
}

namespace {

struct RecordFields {
    QStringView name;
    QStringView ext;
    QStringView path;
};

QByteArray encodeRecords(int count, int records, const std::function<RecordFields(int)> &recordAt)
{
    // Room for the longest bytes the records can take (two a character, the
    // quotes and separators), made once.
    qsizetype room = 32;
    for (int i = 0; i < records; ++i) {
        const RecordFields r = recordAt(i);
        room += 2 * (r.name.size() + r.ext.size() + r.path.size()) + 10;
    }
    RecordLineWriter writer;
    writer.reserve(room);
    writer.addNumber(count);
    writer.endRecord();
    for (int i = 0; i < records; ++i) {
        const RecordFields r = recordAt(i);
        writer.addText(r.name);
        writer.addText(r.ext);
        writer.addText(r.path);
        writer.endRecord();
    }
    return std::move(writer).toBytes();
}

} // namespace

QByteArray encodeSaveData(const SaveData &data)
{
    return encodeRecords(data.count, int(data.records.size()), [&data](int i) {
        const SaveRecord &r = data.records.at(i);
        return RecordFields { r.name, r.ext, r.path };
    });
}

QByteArray encodeListRecords(const RenameList &list)
{
    // Without a copy of each cell first: the save command writes thousands.
    return encodeRecords(list.rows(), list.dataRows(), [&list](int i) {
        return RecordFields { list.textView(i + 1, colAfter), list.textView(i + 1, colExt),
            list.textView(i + 1, colPath) };
    });
}

WriteResult writeSaveData(
    const QString &path, const SaveData &data, FolderSync sync, FileAccess access, FileWriteCalls &calls)
{
    return writeFileSafely(path, encodeSaveData(data), sync, access, calls);
}

QString SaveFileRead::reason() const
{
    switch (failure) {
    case Failure::None:
        return QString();
    case Failure::CannotOpen:
        return qt_error_string(error);
    case Failure::NotAFile:
        return QStringLiteral("普通のファイルではありません");
    case Failure::TooLarge:
        return QStringLiteral("保存ファイルにしては大きすぎます");
    case Failure::NotASaveFile:
        return QStringLiteral("Vemoraの保存ファイルではありません（最初の行が行数ではありません）");
    case Failure::EndsEarly:
        return QStringLiteral("ファイルが途中で終わっています（%1件のうち%2件までしかありません）")
            .arg(expected)
            .arg(found);
    }
    return QString();
}

std::optional<SaveData> readSaveFile(QIODevice &device)
{
    return readDevice(device).data;
}

std::optional<SaveData> readSaveFile(const QString &path)
{
    return readSaveFileWithReason(path).data;
}

SaveFileRead readSaveFileWithReason(const QString &path)
{
    SaveFileRead read = openAndRead(path);
    if (!read.data)
        return read;
    // A list file made by hand names its files as seen from where it lies.
    const QString folder = QFileInfo(path).absolutePath();
    for (SaveRecord &record : read.data->records) {
        if (!record.path.isEmpty() && QDir::isRelativePath(record.path))
            record.path = QDir::cleanPath(QDir(folder).filePath(record.path));
    }
    return read;
}

void reportUnreadableSaveFile(AppState &app, const QString &path, const SaveFileRead &read)
{
    if (read.data || !app.ui)
        return;
    app.ui->showWarning(QStringLiteral("ファイルを読み込めませんでした。\n%1\n（%2）\nリストは変えていません。")
                            .arg(QDir::toNativeSeparators(readablePath(path)), read.reason()),
        QString());
}

int loadSaveRecords(AppState &app, int startRow, const SaveData &data)
{
    RenameList &list = app.list;
    const int kept = qBound(0, startRow - 1, list.dataRows());
    const bool appending = startRow != 1;

    // Paths of the rows the list held before loading; records are not
    // compared with each other.
    QSet<QString> listed;
    if (appending) {
        listed.reserve(kept);
        for (int row = 1; row <= kept; ++row)
            listed.insert(list.filePath(row));
    }

    struct Loaded {
        const SaveRecord *record;
        QString date;
        QString path;
    };
    QVector<Loaded> loaded;
    loaded.reserve(qMin(int(data.records.size()), list.capacity()));
    const int room = list.capacity() - kept;
    SkippedFiles skipped;
    const int recordCount = qMin(int(data.records.size()), data.count - 1);
    // The dates of the records' files, read all at once.
    QStringList toDate;
    QVector<int> dateOf(recordCount, -1);
    for (int k = 0; k < recordCount; ++k) {
        if (!appending || !listed.contains(data.records.at(k).path)) {
            dateOf[k] = int(toDate.size());
            toDate << data.records.at(k).path;
        }
    }
    const QVector<std::optional<QString>> dates = fileDatesOf(toDate);

    for (int k = 0; k < recordCount; ++k) {
        const SaveRecord &record = data.records.at(k);
        if (appending && listed.contains(record.path)) {
            addReportLine(skipped.duplicates, record.path);
            continue;
        }
        QString path = record.path;
        std::optional<QString> date = dates.at(dateOf.at(k));
        if (!date) {
            // A name that is Shift_JIS on disk was saved as its decoded text.
            if (const std::optional<QString> spelt = cp932Spelling(path)) {
                path = *spelt;
                date = fileDateOf(path);
            }
            if (!date) {
                addReportLine(skipped.missing, record.path);
                continue;
            }
            if (appending && listed.contains(path)) {
                addReportLine(skipped.duplicates, record.path);
                continue;
            }
        }
        if (loaded.size() >= room) {
            addReportLine(skipped.overCapacity, record.path);
            continue;
        }
        loaded.append({ &record, *date, path });
    }

    list.setRows(kept + int(loaded.size()) + 1);
    for (int i = 0; i < loaded.size(); ++i) {
        const int row = kept + 1 + i;
        const SaveRecord &record = *loaded.at(i).record;
        list.setText(row, colCreated, loaded.at(i).date);
        setRowFile(list, row, loaded.at(i).path);
        list.setText(row, colAfter, record.name);
        list.setText(row, colExt, record.ext);
    }
    if (list.dataRows() == 0) {
        resetList(app);
        renumberRows(list);
    }
    showSkippedFiles(app, skipped);
    return int(loaded.size());
}

QString vmrPathToWrite(UserInterface &ui, const QString &chosen, const QString &title)
{
    if (fileNameOf(chosen).contains(QLatin1String(".vmr")))
        return chosen;
    const QString path = chosen + QLatin1String(".vmr");
    // The dialog asked about the name without the extension; the file
    // actually written must not replace another one unasked.
    if (QFileInfo::exists(path)
        && !ui.askYesNo(QStringLiteral("%1 は既に存在します。\n上書きしますか？").arg(fileNameOf(path)), title))
        return QString();
    return path;
}

void saveListCommand(AppState &app)
{
    commitCellEdit(app);
    if (!app.ui)
        return;
    QString path = app.ui->saveFileName(
        QStringLiteral("vmr(Vemora Save File)|*.vmr|"), QStringLiteral("ファイルの保存"), true, fileDialogFolder(app));
    if (path.isEmpty())
        return;
    path = vmrPathToWrite(*app.ui, path, QStringLiteral("ファイルの保存"));
    if (path.isEmpty())
        return;
    // What an earlier save to this name left when it was cut short.
    removeInterruptedWrites(path);
    const WriteResult written
        = writeFileSafely(path, encodeListRecords(app.list), FolderSync::Now, FileAccess::Shared, app.fileWrites());
    if (written || written.placedUnflushed())
        noteFileFolder(app, path);
    if (written.placedUnflushed())
        app.ui->showWarning(
            unflushedWriteText(QStringLiteral("ファイルを保存しましたが、ディスクに確実に書き込めませんでした。"), path,
                written, QString()),
            QString());
    else
        reportWriteFailure(app, QStringLiteral("ファイルを保存できませんでした。"), path, written);
}

void readListCommand(AppState &app)
{
    // An open edit belongs to the list as it is now; committed later it would
    // land in a row of the list that was read.
    commitCellEdit(app);
    if (!app.ui)
        return;
    const QString path
        = app.ui->openFileName(QStringLiteral("vmr(Vemora save file)|*.vmr|"), QString(), fileDialogFolder(app));
    if (path.isEmpty())
        return;
    const SaveFileRead read = readSaveFileWithReason(path);
    if (!read.data) {
        reportUnreadableSaveFile(app, path, read);
        return;
    }
    const std::optional<SaveData> &data = read.data;
    noteFileFolder(app, path);
    Answer answer = Answer::Yes;
    if (app.state.listHasFiles)
        answer = app.ui->askYesNoCancel(QStringLiteral("リストをクリアしてから読み込みますか？"), QString());
    if (answer == Answer::Cancel)
        return;
    UndoStep step(app.list, &app.state);
    loadSaveRecords(app, answer == Answer::Yes ? 1 : app.list.rows(), *data);
    refreshAfterIntake(app);
}
