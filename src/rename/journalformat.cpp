#include "rename/journalformat.h"

#include "io/nativepath.h"
#include "io/pathbytes.h"
#include "io/pathnames.h"
#include "list/renamelist.h"

#include <QByteArrayList>
#include <QCryptographicHash>
#include <QSet>
#include <QtEndian>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

// The third version adds each file's size and modification time, by which a
// file is known again where its identity changed (a volume mounted again).
const QByteArray magic = "VEMORA RENAME JOURNAL 3";
// The second version has no size and time; the first differs from it only
// in its checksum (BLAKE2b-256, in hex). Both are still read: a journal left
// by a run cut short must be recoverable after an upgrade.
const QByteArray secondMagic = "VEMORA RENAME JOURNAL 2";
const QByteArray firstMagic = "VEMORA RENAME JOURNAL 1";

// The end line's checksum of the lines before it, in hex: it guards against
// a journal cut short or damaged.
QByteArray checksumOf(QByteArrayView body, bool firstVersion)
{
    if (firstVersion)
        return QCryptographicHash::hash(body, QCryptographicHash::Blake2b_256).toHex();
    return QByteArray::number(xxHash64(body), 16).rightJustified(16, '0');
}

// Only what would break the line format is escaped (controls, "%"): a
// journal of thousands of paths stays a third of the size that escaping
// every non-ASCII byte gives. Read back by fromPercentEncoding. A path's
// bytes that are not UTF-8 (a Shift_JIS name) are written as they are.
QByteArray field(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = nativeFromPath(text);
    auto escaped = [](uchar u) { return u < 0x20 || u == 0x7F || u == '%'; };
    if (std::none_of(utf8.begin(), utf8.end(), [&](char c) { return escaped(uchar(c)); }))
        return utf8;
    QByteArray out(utf8.size() * 3, Qt::Uninitialized);
    char *o = out.data();
    for (const char c : utf8) {
        const uchar u = uchar(c);
        if (escaped(u)) {
            *o++ = '%';
            *o++ = hex[u >> 4];
            *o++ = hex[u & 0xF];
        } else {
            *o++ = c;
        }
    }
    out.truncate(o - out.constData());
    return out;
}

// Writes a journal into room made once (the caller's bound on its size):
// the journal is built before every run, and appending piece by piece cost
// as much as its flush.
class JournalWriter {
public:
    explicit JournalWriter(qsizetype room)
        : m_bytes(room, Qt::Uninitialized)
        , m_at(m_bytes.data())
    {
    }

    void put(char c) { *m_at++ = c; }
    void raw(QByteArrayView bytes)
    {
        std::memcpy(m_at, bytes.data(), size_t(bytes.size()));
        m_at += bytes.size();
    }
    template<typename Number> void number(Number value) { m_at = std::to_chars(m_at, m_at + 24, value).ptr; }

    void text(const QString &text) { raw(field(text)); }

    QByteArrayView written() const { return QByteArrayView(m_bytes.constData(), m_at - m_bytes.constData()); }
    QByteArray finish()
    {
        m_bytes.truncate(m_at - m_bytes.constData());
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    char *m_at;
};

QString unfield(const QByteArray &bytes)
{
    return pathFromNative(QByteArray::fromPercentEncoding(bytes));
}

std::optional<quint64> number(const QByteArray &bytes)
{
    bool ok = false;
    const quint64 value = bytes.toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

// Without syncItsFolder the caller flushes the journal's folder before the
// first move.
// placed tells whether the journal took its name (only its folder's flush
// may have failed then).

} // namespace

const QByteArray &journalFinishedLine()
{
    static const QByteArray line = QByteArrayLiteral("done\n");
    return line;
}

quint64 xxHash64(QByteArrayView bytes)
{
    constexpr quint64 prime1 = 0x9E3779B185EBCA87ULL;
    constexpr quint64 prime2 = 0xC2B2AE3D27D4EB4FULL;
    constexpr quint64 prime3 = 0x165667B19E3779F9ULL;
    constexpr quint64 prime4 = 0x85EBCA77C2B2AE63ULL;
    constexpr quint64 prime5 = 0x27D4EB2F165667C5ULL;
    auto rotl = [](quint64 x, int r) { return (x << r) | (x >> (64 - r)); };
    auto round = [&](quint64 acc, quint64 input) { return rotl(acc + input * prime2, 31) * prime1; };
    auto merge = [&](quint64 acc, quint64 value) { return (acc ^ round(0, value)) * prime1 + prime4; };
    auto read64 = [](const char *at) { return qFromLittleEndian<quint64>(at); };

    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    quint64 h;
    if (bytes.size() >= 32) {
        quint64 v1 = prime1 + prime2;
        quint64 v2 = prime2;
        quint64 v3 = 0;
        quint64 v4 = 0 - prime1;
        for (; end - p >= 32; p += 32) {
            v1 = round(v1, read64(p));
            v2 = round(v2, read64(p + 8));
            v3 = round(v3, read64(p + 16));
            v4 = round(v4, read64(p + 24));
        }
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        h = merge(merge(merge(merge(h, v1), v2), v3), v4);
    } else {
        h = prime5;
    }
    h += quint64(bytes.size());
    for (; end - p >= 8; p += 8)
        h = rotl(h ^ round(0, read64(p)), 27) * prime1 + prime4;
    if (end - p >= 4) {
        h = rotl(h ^ (quint64(qFromLittleEndian<quint32>(p)) * prime1), 23) * prime2 + prime3;
        p += 4;
    }
    for (; p != end; ++p)
        h = rotl(h ^ (quint64(uchar(*p)) * prime5), 11) * prime1;
    h ^= h >> 33;
    h *= prime2;
    h ^= h >> 29;
    h *= prime3;
    h ^= h >> 32;
    return h;
}

namespace {

const QByteArray foldersMagic = "VEMORA RENAME FOLDERS 1";

} // namespace

QByteArray encodeJournalFolders(const QString &runId, const QStringList &folders)
{
    QByteArray bytes = foldersMagic + '\t' + runId.toLatin1() + '\n';
    for (const QString &folder : folders)
        bytes += field(folder) + '\n';
    return bytes;
}

QStringList decodeJournalFolders(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || !lines.first().startsWith(foldersMagic))
        return {};
    lines.removeFirst();
    QStringList folders;
    for (const QByteArray &line : std::as_const(lines)) {
        if (!line.isEmpty())
            folders << unfield(line);
    }
    return folders;
}

SalvagedJournal salvageJournal(const QByteArray &bytes)
{
    SalvagedJournal found;
    QSet<QString> folders;
    const QList<QByteArray> lines = bytes.split('\n');
    // The version line tells where a file line's paths begin; a journal of
    // no known version tells nothing.
    if (lines.isEmpty())
        return found;
    int head = 0;
    if (lines.first() == magic)
        head = 5;
    else if (lines.first() == secondMagic || lines.first() == firstMagic)
        head = 3;
    else
        return found;
    // The last line may be cut anywhere: only lines that end are read.
    for (int i = 1; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> f = lines.at(i).split('\t');
        if (f.at(0) != "file" || f.size() < head + 2)
            continue;
        const QString source = unfield(f.at(head));
        if (source.isEmpty())
            continue;
        const QString folder = folderOfPath(source);
        if (!folders.contains(folder)) {
            folders.insert(folder);
            found.folders << folder;
        }
        for (int t = head + 2; t < f.size(); ++t)
            found.sourceOfTemporary.insert(unfield(f.at(t)), source);
    }
    return found;
}

QByteArray encodeJournal(const Journal &journal)
{
    // Room is made once, from a bound on every line: UTF-8 takes at most
    // three bytes a UTF-16 code unit, an escaped byte three, a number 20.
    qsizetype room = magic.size() + 1 + 128;
    for (const JournalFile &f : journal.files) {
        room += 128 + 3 * (f.source.size() + f.target.size());
        for (const QString &t : f.temporaries)
            room += 1 + 3 * t.size();
    }
    // A step names paths of its file's line by their place there (0 the
    // source, 1 the target, 2 on the temporaries): a journal then holds each
    // path once. A path the file does not list is written out.
    auto placeOf = [&](const RenameStep &s, const QString &path) {
        if (s.request < 0 || s.request >= journal.files.size())
            return -1;
        const JournalFile &f = journal.files.at(s.request);
        if (path == f.source)
            return 0;
        if (path == f.target)
            return 1;
        const int t = int(f.temporaries.indexOf(path));
        return t < 0 ? -1 : t + 2;
    };
    QVector<QPair<int, int>> places;
    places.reserve(journal.steps.size());
    for (const RenameStep &s : journal.steps) {
        places.append({ placeOf(s, s.from), placeOf(s, s.to) });
        room += 64;
        if (places.last().first < 0 || places.last().second < 0)
            room += 3 * (s.from.size() + s.to.size());
    }

    JournalWriter out(room);
    out.raw(magic);
    out.put('\n');
    for (const JournalFile &f : journal.files) {
        out.raw("file\t");
        out.number(f.id.device);
        out.put('\t');
        out.number(f.id.inode);
        out.put('\t');
        out.number(f.size);
        out.put('\t');
        out.number(f.modified);
        out.put('\t');
        out.text(f.source);
        out.put('\t');
        out.text(f.target);
        for (const QString &t : f.temporaries) {
            out.put('\t');
            out.text(t);
        }
        out.put('\n');
    }
    for (int i = 0; i < journal.steps.size(); ++i) {
        const RenameStep &s = journal.steps.at(i);
        const QPair<int, int> &p = places.at(i);
        const bool listed = p.first >= 0 && p.second >= 0;
        out.raw(listed ? "move\t" : "step\t");
        out.number(s.request);
        out.put('\t');
        if (listed) {
            out.number(p.first);
            out.put('\t');
            out.number(p.second);
        } else {
            out.text(s.from);
            out.put('\t');
            out.text(s.to);
        }
        out.put('\n');
    }
    const QByteArray sum = checksumOf(out.written(), false);
    out.raw("end\t");
    out.number(journal.files.size());
    out.put('\t');
    out.number(journal.steps.size());
    out.put('\t');
    out.raw(sum);
    out.put('\n');
    return out.finish();
}

std::optional<Journal> decodeJournal(const QByteArray &bytes)
{
    if (!bytes.endsWith('\n'))
        return std::nullopt;
    const qsizetype endLine = bytes.lastIndexOf("\nend\t");
    if (endLine < 0)
        return std::nullopt;
    const QByteArray body = bytes.left(endLine + 1);
    const QList<QByteArray> end = bytes.mid(endLine + 1).chopped(1).split('\t');
    const bool firstVersion = bytes.startsWith(firstMagic + '\n');
    if (end.size() != 4 || end.at(3) != checksumOf(body, firstVersion))
        return std::nullopt;

    Journal journal;
    QList<QByteArray> lines = body.chopped(1).split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    const QByteArray version = lines.takeFirst();
    if (version != (firstVersion ? firstMagic : magic) && version != secondMagic)
        return std::nullopt;
    // Fields of a file line before its paths.
    const int head = version == magic ? 5 : 3;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split('\t');
        if (f.at(0) == "file" && f.size() >= head + 2 && journal.steps.isEmpty()) {
            const auto device = number(f.at(1));
            const auto inode = number(f.at(2));
            if (!device || !inode)
                return std::nullopt;
            JournalFile file { { *device, *inode }, unfield(f.at(head)), unfield(f.at(head + 1)), {} };
            if (head == 5) {
                bool sizeOk = false;
                bool timeOk = false;
                file.size = f.at(3).toLongLong(&sizeOk);
                file.modified = f.at(4).toLongLong(&timeOk);
                if (!sizeOk || !timeOk)
                    return std::nullopt;
            }
            for (int i = head + 2; i < f.size(); ++i)
                file.temporaries << unfield(f.at(i));
            journal.files.append(file);
        } else if (f.at(0) == "step" && f.size() == 4) {
            const auto request = number(f.at(1));
            if (!request || *request >= quint64(journal.files.size()))
                return std::nullopt;
            journal.steps.append({ int(*request), unfield(f.at(2)), unfield(f.at(3)) });
        } else if (f.at(0) == "move" && f.size() == 4) {
            const auto request = number(f.at(1));
            if (!request || *request >= quint64(journal.files.size()))
                return std::nullopt;
            const JournalFile &file = journal.files.at(int(*request));
            auto pathAt = [&](const QByteArray &place) -> std::optional<QString> {
                const auto k = number(place);
                if (!k || *k >= quint64(2 + file.temporaries.size()))
                    return std::nullopt;
                return *k == 0 ? file.source : *k == 1 ? file.target : file.temporaries.at(int(*k - 2));
            };
            const auto from = pathAt(f.at(2));
            const auto to = pathAt(f.at(3));
            if (!from || !to)
                return std::nullopt;
            journal.steps.append({ int(*request), *from, *to });
        } else {
            return std::nullopt;
        }
    }
    if (number(end.at(1)) != quint64(journal.files.size()) || number(end.at(2)) != quint64(journal.steps.size()))
        return std::nullopt;
    return journal;
}

qint64 maxJournalBytes()
{
    const qint64 pathBytes = 3 * 4096;
    return qint64(RenameList::MaxDataRows) * (4 * pathBytes + 1024);
}

bool isFinishedJournal(const QByteArray &bytes)
{
    return bytes.endsWith(QByteArray('\n' + journalFinishedLine()))
        && decodeJournal(bytes.chopped(journalFinishedLine().size()));
}
