/*
 * Writes and reads save files: a first line with the record count plus one, then records of three
 * quoted texts. A writer builds the text with appendPlainRecord, converts it with plainCp932 and
 * hands the bytes to plainSafeWrite; plainReadSave goes the other way and looks up each path on
 * disk.
 */
#include "plainsave.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void appendPlainRecord(QString &text, QStringView first, QStringView second, QStringView third)
{
    // The texts go in as they are, so a double quote inside one would end its field early in
    // takeQuoted.
    text += QLatin1Char('"');
    text += first;
    text += QLatin1String("\",\"");
    text += second;
    text += QLatin1String("\",\"");
    text += third;
    text += QLatin1String("\"\r\n");
}

QByteArray plainCp932(const QString &text)
{
    QStringEncoder encoder("windows-31j");
    return encoder.encode(text);
}

QString plainSafeWrite(const QByteArray &path, const QByteArray &folder, const QByteArray &bytes)
{
    const QByteArray temporary = path + ".tmp";
    // O_EXCL makes the call fail when a temporary file of that name already exists, rather than
    // write into it.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return QStringLiteral("cannot create %1").arg(QFile::decodeName(temporary));
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fdatasync(fd) == 0;
    ::close(fd);
    // The rename is reached only after a full write and flush, so path never names a half-written
    // file.
    if (!written || ::rename(temporary.constData(), path.constData()) != 0)
        return QStringLiteral("cannot write %1").arg(QFile::decodeName(path));
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return flushed ? QString() : QStringLiteral("cannot flush %1").arg(QFile::decodeName(folder));
}

namespace {

struct PlainRecord {
    QString name;
    QString ext;
    QString path;
};

// The text between the next two double quotes from pos on, pos moved past it.
bool takeQuoted(const QString &text, qsizetype &pos, QString &field)
{
    const qsizetype open = text.indexOf(QLatin1Char('"'), pos);
    // A missing opening quote must not start a search from 0, hence the -1. On failure pos and
    // field keep their values.
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0)
        return false;
    field = text.mid(open + 1, close - open - 1);
    pos = close + 1;
    return true;
}

} // namespace

int plainReadSave(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    const ssize_t got = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    // The whole file is expected from one read; fewer bytes than fstat reported count as no save
    // file.
    if (got != bytes.size())
        return -1;
    QStringDecoder decoder("windows-31j");
    const QString text = decoder.decode(bytes);

    const qsizetype firstEnd = text.indexOf(QLatin1String("\r\n"));
    bool ok = false;
    // Without a line end firstEnd is -1 and left returns the whole text, so the check below tests
    // firstEnd as well as ok.
    const int count = text.left(firstEnd).toInt(&ok);
    if (firstEnd < 0 || !ok || count < 1)
        return -1;
    // A first line of "3" means two records, and "1" an empty list, for which the result is 0.
    QVector<PlainRecord> records(count - 1);
    qsizetype pos = firstEnd + 2;
    for (PlainRecord &record : records) {
        if (!takeQuoted(text, pos, record.name) || !takeQuoted(text, pos, record.ext)
            || !takeQuoted(text, pos, record.path))
            return -1;
    }
    int present = 0;
    for (const PlainRecord &record : std::as_const(records)) {
        if (::stat(QFile::encodeName(record.path).constData(), &st) == 0)
            ++present;
    }
    return present;
}
