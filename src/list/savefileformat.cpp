#include "list/savefileformat.h"

#include "io/nativepath.h"
#include "io/pathbytes.h"
#include "io/recordline.h"
#include "io/textencoding.h"
#include "list/renamelist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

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
SaveFileRead parseSaveData(RecordLineReader &reader, const SaveReadProgress &progress)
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
        if (progress && k > 1 && (k - 1) % 4096 == 0)
            progress(k - 1);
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

SaveFileRead readDevice(QIODevice &device, const SaveReadProgress &progress)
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
    std::function<void()> between;
    if (progress)
        between = [&progress] { progress(0); };
    RecordLineReader reader(TextEncoding::decodeFile(device.readAll(), between));
    return parseSaveData(reader, progress);
}

SaveFileRead cannotOpen(int error)
{
    SaveFileRead read;
    read.failure = SaveFileRead::Failure::CannotOpen;
    read.error = error;
    return read;
}

SaveFileRead openAndRead(const QString &path, const SaveReadProgress &progress)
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
    return readDevice(file, progress);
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
    return readDevice(file, progress);
#endif
}

} // namespace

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
    return readDevice(device, {}).data;
}

std::optional<SaveData> readSaveFile(const QString &path)
{
    return readSaveFileWithReason(path).data;
}

SaveFileRead readSaveFileWithReason(const QString &path, const SaveReadProgress &progress)
{
    SaveFileRead read = openAndRead(path, progress);
    if (!read.data)
        return read;
    // A list file made by hand names its files as seen from where it lies.
    // A path from the root is not relative: a million of them need no closer
    // look.
    const QString folder = QFileInfo(path).absolutePath();
    for (SaveRecord &record : read.data->records) {
        if (!record.path.isEmpty() && !record.path.startsWith(QLatin1Char('/')) && QDir::isRelativePath(record.path))
            record.path = QDir::cleanPath(QDir(folder).filePath(record.path));
    }
    return read;
}
