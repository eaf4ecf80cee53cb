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
#include <QSet>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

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
const char *const stems[] = { "a", "A", "b", "ab", "aB", "Ab" };
const char *const suffixes[] = { "", ".t", ".T", ".t.t" };
const char *const afters[] = { "", "a", "A", "b", "ab", "aB", ".", "a.t" };
const char *const exts[] = { "", "t", "T" };

QString pathFrom(Input &in)
{
    const unsigned b = in.byte();
    return QString::fromLatin1(folders[b % 3]) + QString::fromLatin1(stems[(b / 3) % 6])
        + QString::fromLatin1(suffixes[(b / 18) % 4]);
}

QString afterFrom(Input &in)
{
    return QString::fromLatin1(afters[in.below(8)]);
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

// The rules, row by row over all rows: the answer, or the rows any of which
// the answer may name (a name held by several listed files that stay).
struct Expected {
    QString reason;
    QVector<int> stayingHolders;
};

Expected expectedAt(const RenameList &list, const FixedDisk &disk, int row)
{
    const QString target = targetOf(list, row);
    if (target.isEmpty())
        return {};
    for (int other = 1; other < list.rows(); ++other) {
        if (other != row && targetOf(list, other) == target)
            return { QStringLiteral("%1行目と同じ名前になります").arg(other), {} };
    }
    bool held = false;
    Expected staying;
    for (int holder = 1; holder < list.rows(); ++holder) {
        if (list.filePath(holder) != target)
            continue;
        held = true;
        if (holder != row && targetOf(list, holder).isEmpty())
            staying.stayingHolders << holder;
    }
    if (!staying.stayingHolders.isEmpty() || held)
        return staying;
    if (target.compare(list.filePath(row), Qt::CaseInsensitive) == 0)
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

void checkRow(const RenameList &list, const FixedDisk &disk, int row, const QString &reason)
{
    if (!matches(expectedAt(list, disk, row), reason))
        std::abort();
}

void checkAll(const RenameList &list, const FixedDisk &disk, NameClashes &clashes)
{
    for (int row = 1; row < list.rows(); ++row)
        checkRow(list, disk, row, clashes.reasonAt(row));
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
        list.setRows(2 + in.below(11));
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
                checkRow(list, disk, row, clashes.knownReasonAt(row));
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
