// The name clash marks against a plain count over all rows: a list of files
// in three folders, with names from a tiny alphabet so that they clash often
// (and differ only in case), is changed as the user's commands change it,
// with paints asking for a few rows' marks between the changes. After each
// change every row's mark must be what the rules give.
#include "io/pathnames.h"
#include "list/renamelist.h"
#include "rename/nameclashes.h"
#include "rename/renamecalls.h"
#include "rename/renaming.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A disk that holds a fixed set of files and moves none.
class FixedDisk : public RenameCalls {
public:
    QSet<QString> files;
    int renameNoReplace(const QString &, const QString &) override { return EPERM; }
    int link(const QString &, const QString &) override { return EPERM; }
    int unlink(const QString &) override { return EPERM; }
    int renameReplacing(const QString &, const QString &) override { return EPERM; }
    int lstat(const QString &path, FileId *) override { return files.contains(path) ? 0 : ENOENT; }
    QStringList entryNames(const QString &) override { return {}; }
};

class Input {
public:
    Input(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool atEnd() const { return m_at >= m_size; }
    unsigned byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int below(int n) { return n <= 0 ? 0 : int(byte() % unsigned(n)); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

const char *const folders[] = { "/v/a/", "/v/b/", "/v/A/" };
const char *const suffixes[] = { "", ".t", ".T", ".t.t" };
const char *const exts[] = { "", "t", "T" };

// Two pairs of names whose keys in the first folder are one, as the marks
// key a path (its name's hash seeded with its folder's key), found once by
// chance among many: rows asking for one of them, or holding it, meet rows
// of the other under one key. Without them the keys of so few names would
// hardly ever meet.
QStringList namesOfOneKey()
{
    const QString folder = QString::fromLatin1(folders[0]);
    const size_t seed = quint32(qHash(QStringView(folder), QHashSeed::globalSeed())) | 1;
    std::vector<std::pair<quint32, int>> keys;
    for (int n = 0; n < 300000; ++n)
        keys.emplace_back(quint32(qHash(QStringView(QStringLiteral("c%1").arg(n)), seed)) | 1, n);
    std::sort(keys.begin(), keys.end());
    QStringList names;
    for (size_t i = 1; i < keys.size() && names.size() < 4; ++i) {
        if (keys[i].first == keys[i - 1].first)
            names << QStringLiteral("c%1").arg(keys[i - 1].second) << QStringLiteral("c%1").arg(keys[i].second);
    }
    return names;
}

const QStringList &stems()
{
    static const QStringList all = QStringList { QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"),
        QStringLiteral("ab"), QStringLiteral("aB"), QStringLiteral("Ab") }
        + namesOfOneKey();
    return all;
}

const QStringList &afters()
{
    static const QStringList all = QStringList { QString(), QStringLiteral("a"), QStringLiteral("A"),
        QStringLiteral("b"), QStringLiteral("ab"), QStringLiteral("aB"), QStringLiteral("."), QStringLiteral("a.t") }
        + namesOfOneKey();
    return all;
}

QString pathFrom(Input &in)
{
    const unsigned b = in.byte();
    const QStringList &names = stems();
    return QString::fromLatin1(folders[b % 3]) + names.at(int((b / 3) % unsigned(names.size())))
        + QString::fromLatin1(suffixes[(b / 3 / unsigned(names.size())) % 4]);
}

QString afterFrom(Input &in)
{
    return afters().at(in.below(int(afters().size())));
}

QString extFrom(Input &in)
{
    return QString::fromLatin1(exts[in.below(3)]);
}

QString targetOf(const RenameList &list, int row)
{
    const QString source = list.filePath(row);
    if (source.isEmpty())
        return QString();
    const QString name = composeNewName(source, list.text(row, colAfter), list.text(row, colExt));
    if (name.isEmpty())
        return QString();
    const QString target = folderOfPath(source) + name;
    return target == source ? QString() : target;
}

// Every row's source and planned path, and the rows by each: the rules
// read from these by looking at all rows of a name.
struct AllRows {
    QVector<QString> sources;
    QVector<QString> targets;
    QHash<QString, QVector<int>> rowsByTarget;
    QHash<QString, QVector<int>> rowsBySource;

    explicit AllRows(const RenameList &list)
    {
        for (int row = 0; row < list.rows(); ++row) {
            sources << (row ? list.filePath(row) : QString());
            targets << (row ? targetOf(list, row) : QString());
            if (!targets.last().isEmpty())
                rowsByTarget[targets.last()] << row;
            if (!sources.last().isEmpty())
                rowsBySource[sources.last()] << row;
        }
    }
};

// The answer, or the rows any of which the answer may name (a name held by
// several listed files that stay).
struct Expected {
    QString reason;
    QVector<int> stayingHolders;
};

Expected expectedAt(const AllRows &all, const FixedDisk &disk, int row)
{
    if (row < 1 || row >= all.targets.size() || all.targets.at(row).isEmpty())
        return {};
    const QString &target = all.targets.at(row);
    for (int other : all.rowsByTarget.value(target)) {
        if (other != row)
            return { QStringLiteral("%1行目と同じ名前になります").arg(other), {} };
    }
    const QVector<int> holders = all.rowsBySource.value(target);
    Expected staying;
    for (int holder : holders) {
        if (holder != row && all.targets.at(holder).isEmpty())
            staying.stayingHolders << holder;
    }
    if (!holders.isEmpty())
        return staying;
    if (target.compare(all.sources.at(row), Qt::CaseInsensitive) == 0)
        return {};
    if (disk.files.contains(target))
        return { QStringLiteral("同じ名前のファイルが既にあります"), {} };
    return {};
}

bool matches(const Expected &expected, const QString &reason)
{
    if (expected.stayingHolders.isEmpty())
        return reason == expected.reason;
    for (int holder : expected.stayingHolders) {
        if (reason == QStringLiteral("%1行目のファイルがこの名前のまま残ります").arg(holder))
            return true;
    }
    return false;
}

void checkRow(const AllRows &all, const FixedDisk &disk, int row, const QString &reason)
{
    if (!matches(expectedAt(all, disk, row), reason))
        std::abort();
}

void checkAll(const RenameList &list, const FixedDisk &disk, NameClashes &clashes)
{
    const AllRows all(list);
    for (int row = 1; row < list.rows(); ++row)
        checkRow(all, disk, row, clashes.reasonAt(row));
    // Rows outside the list have no mark.
    if (!clashes.reasonAt(0).isEmpty() || !clashes.reasonAt(list.rows()).isEmpty())
        std::abort();
}

QVector<int> orderFrom(Input &in, int dataRows)
{
    QVector<int> order;
    for (int row = 1; row <= dataRows; ++row)
        order << row;
    for (int i = dataRows - 1; i > 0; --i)
        std::swap(order[i], order[in.below(i + 1)]);
    return order;
}

void change(RenameList &list, Input &in, int &stepDepth, std::unique_ptr<RenameList::Batch> &batch)
{
    const int rows = list.rows();
    const int row = 1 + in.below(rows - 1);
    switch (in.below(17)) {
    case 0:
    case 1:
        list.setText(row, colAfter, afterFrom(in));
        break;
    case 2:
        list.setText(row, colExt, extFrom(in));
        break;
    case 3:
        list.setText(row, colPath, pathFrom(in));
        break;
    case 4: {
        // A file reached by other bytes than its path shows.
        const QString path = pathFrom(in);
        list.setFilePath(row, path, in.below(2) ? path : pathFrom(in));
        break;
    }
    case 5: {
        static const int columns[] = { colAfter, colExt, colPath };
        const int col = columns[in.below(3)];
        QVector<RowText> texts;
        for (int n = 1 + in.below(rows); n > 0; --n) {
            const int at = in.below(rows + 1);
            texts.append({ at, col == colAfter ? afterFrom(in) : col == colExt ? extFrom(in) : pathFrom(in) });
        }
        list.setColumnTexts(col, texts);
        break;
    }
    case 6:
        list.removeRows(row, 1 + in.below(3));
        break;
    case 7:
        list.insertRow(1 + in.below(rows));
        break;
    case 8:
        list.swapRowContents(row, 1 + in.below(rows - 1));
        break;
    case 9:
        list.rotateRowContents(row, 1 + in.below(rows - 1), in.below(2) ? 1 : -1);
        break;
    case 10:
        list.reorderRows(orderFrom(in, rows - 1));
        break;
    case 11:
        list.clear();
        break;
    case 12:
        // Now and then past the rows the marks first make room for.
        list.setRows(in.below(8) ? 1 + in.below(12) : 1000 + in.below(3000));
        break;
    case 13:
        if (stepDepth < 3) {
            list.beginStep();
            ++stepDepth;
        }
        break;
    case 14:
        if (stepDepth > 0) {
            list.endStep();
            --stepDepth;
        }
        break;
    case 15:
        if (in.below(2))
            list.undo();
        else
            list.redo();
        break;
    case 16:
        // Signals held back and told once, as a command of many cells does.
        if (batch)
            batch.reset();
        else
            batch = std::make_unique<RenameList::Batch>(list);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_nameclashes";
    static char *argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);

    Input in(data, size);
    RenameList list;
    FixedDisk disk;
    list.setRows(2 + in.below(8));
    for (int row = 1; row < list.rows(); ++row) {
        const QString path = pathFrom(in);
        list.setFile(row, path, path);
        list.setText(row, colAfter, afterFrom(in));
        list.setText(row, colExt, extFrom(in));
        disk.files.insert(path);
    }
    // Files there that the list does not hold.
    for (int n = in.below(4); n > 0; --n)
        disk.files.insert(pathFrom(in));

    NameClashes clashes(list, disk);
    int stepDepth = 0;
    std::unique_ptr<RenameList::Batch> batch;
    for (int op = 0; op < 64 && !in.atEnd(); ++op) {
        change(list, in, stepDepth, batch);
        if (batch)
            continue;
        // What follows a change: nothing yet (another change comes first),
        // a paint of a few rows, the event loop's turn, or a full check.
        switch (in.below(4)) {
        case 0:
            break;
        case 1:
            for (int n = 1 + in.below(3); n > 0; --n) {
                const int row = 1 + in.below(list.rows() - 1);
                checkRow(AllRows(list), disk, row, clashes.knownReasonAt(row));
            }
            checkAll(list, disk, clashes);
            break;
        case 2:
            QCoreApplication::processEvents();
            checkAll(list, disk, clashes);
            break;
        case 3:
            checkAll(list, disk, clashes);
            break;
        }
    }
    batch.reset();
    while (stepDepth-- > 0)
        list.endStep();
    for (int turn = in.below(3); turn > 0; --turn)
        QCoreApplication::processEvents();
    checkAll(list, disk, clashes);
    if (list.undo()) {
        checkAll(list, disk, clashes);
        list.redo();
        checkAll(list, disk, clashes);
    }
    return 0;
}
