#include "rename/nameclashes.h"

#include "io/pathnames.h"
#include "list/renamelist.h"
#include "rename/renamecalls.h"
#include "rename/renaming.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The work of comparing rows, counted in rows found unchanged: a changed row
// costs about as much as thirty of them (its name composed, the names'
// hashes changed).
constexpr qint64 changedRowCost = 32;
// Compared synchronously when a mark is asked for, under ten milliseconds'
// worth: cells typed, a paste into a list of the old size, a list of many
// unchanged rows.
constexpr qint64 workAtOnce = 8192 * changedRowCost;
// Compared per step from the event loop.
constexpr qint64 workPerStep = 16384 * changedRowCost;

// A path's key hashes its name seeded with its folder's key, so that a
// planned name is keyed beside its file's folder without the path being
// built, or read again. Qt hashes fastest with a seed that is not 0.
quint32 folderKeyOf(QStringView folder)
{
    return quint32(qHash(folder, QHashSeed::globalSeed())) | 1;
}

quint32 keyOf(quint32 folderKey, QStringView name)
{
    return quint32(qHash(name, size_t(folderKey))) | 1;
}

quint32 keyOfPath(QStringView path)
{
    const qsizetype cut = fileNameAt(path);
    return keyOf(folderKeyOf(path.left(cut)), path.mid(cut));
}

} // namespace

void NameClashes::Chains::clear()
{
    m_heads = {};
    m_links = {};
}

void NameClashes::Chains::move(int row, quint32 from, quint32 to)
{
    if (from == to)
        return;
    if (from) {
        const Link was = m_links[size_t(row)];
        if (was.prev)
            m_links[size_t(was.prev)].next = was.next;
        else
            m_heads[from >> m_shift] = was.next;
        if (was.next)
            m_links[size_t(was.next)].prev = was.prev;
    }
    if (to)
        link(row, to);
}

void NameClashes::Chains::link(int row, quint32 key)
{
    int &head = m_heads[key >> m_shift];
    m_links[size_t(row)] = { 0, head };
    if (head)
        m_links[size_t(head)].prev = row;
    head = row;
}

NameClashes::NameClashes(const RenameList &list, RenameCalls &calls, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_calls(calls)
{
    m_steps.setSingleShot(true);
    m_steps.setInterval(0);
    connect(&m_steps, &QTimer::timeout, this, &NameClashes::compareStep);
    connect(&m_list, &RenameList::textsChanged, this, &NameClashes::noteChanged);
    // Rows came, went or moved: their stamps tell which.
    connect(&m_list, &RenameList::shapeChanged, this, [this] { noteChanged(1, m_list.rows() - 1); });
    noteChanged(1, m_list.rows() - 1);
}

void NameClashes::noteChanged(int firstRow, int lastRow)
{
    firstRow = qMax(firstRow, 1);
    if (m_first > m_last) {
        m_first = firstRow;
        m_last = lastRow;
    } else {
        m_first = qMin(m_first, firstRow);
        m_last = qMax(m_last, lastRow);
    }
    // Worked through from the event loop unless a paint asks first.
    if (!m_steps.isActive())
        m_steps.start();
}

bool NameClashes::compareRows(qint64 budget)
{
    // No name planned, no mark: a list just dropped or renamed keeps nothing
    // per row, and every row is compared once a name is planned.
    if (m_list.rowsToRename() == 0) {
        if (!m_seen.empty()) {
            m_seen = {};
            m_byTarget.clear();
            m_bySource.clear();
            m_onDisk = {};
        }
        m_first = 1;
        m_last = 0;
        return true;
    }
    const int rows = m_list.rows();
    if (m_seen.empty()) {
        m_first = 1;
        m_last = rows - 1;
    }
    // Rows gone from the bottom take their names with them.
    for (int row = rows; row < int(m_seen.size()); ++row) {
        m_bySource.move(row, m_seen[size_t(row)].source, 0);
        m_byTarget.move(row, m_seen[size_t(row)].target, 0);
    }
    m_seen.resize(size_t(rows));
    m_bySource.resize(rows, [this](int row) { return m_seen[size_t(row)].source; });
    m_byTarget.resize(rows, [this](int row) { return m_seen[size_t(row)].target; });
    m_last = qMin(m_last, rows - 1);
    for (; m_first <= m_last && budget > 0; ++m_first) {
        if (isSeen(m_first)) {
            --budget;
        } else {
            compareRow(m_first);
            budget -= changedRowCost;
        }
    }
    return m_first > m_last;
}

void NameClashes::compareStep()
{
    if (!compareRows(workPerStep)) {
        m_steps.start();
        return;
    }
    if (std::exchange(m_marksHeldBack, false))
        Q_EMIT marksChanged();
}

bool NameClashes::isSeen(int row) const
{
    return m_seen[size_t(row)].stamp == m_list.rowStamp(row);
}

void NameClashes::compareRow(int row)
{
    SeenRow &seen = m_seen[size_t(row)];
    const quint64 stamp = m_list.rowStamp(row);
    // A change of the names alone (a paste, a replace) keeps the path's keys
    // and reads the path only where the new name needs it.
    const bool pathKept = RenameList::pathPartOf(seen.stamp) == RenameList::pathPartOf(stamp);
    seen.stamp = stamp;
    QString source;
    qsizetype cut = 0;
    const auto readSource = [&] {
        if (source.isNull()) {
            source = m_list.filePath(row);
            cut = fileNameAt(source);
        }
    };
    quint32 sourceKey = seen.source;
    if (!pathKept) {
        readSource();
        seen.folder = source.isEmpty() ? 0 : folderKeyOf(QStringView(source).left(cut));
        sourceKey = source.isEmpty() ? 0 : keyOf(seen.folder, QStringView(source).mid(cut));
    }
    quint32 targetKey = 0;
    if (sourceKey) {
        const QStringView after = m_list.textView(row, colAfter);
        const QStringView ext = m_list.textView(row, colExt);
        // The file's own name is read for its stem or extension only when
        // one of the two is empty.
        if (after.isEmpty() != ext.isEmpty())
            readSource();
        composeNewNameInto(m_name, source, after, ext);
        const QString &name = m_name;
        if (std::any_of(name.begin(), name.end(), isPathSeparator)) {
            readSource();
            const QString target = QStringView(source).left(cut).toString() + name;
            targetKey = target == source ? 0 : keyOfPath(target);
        } else if (!name.isEmpty()) {
            targetKey = keyOf(seen.folder, name);
            if (targetKey == sourceKey) {
                readSource();
                if (name == QStringView(source).mid(cut))
                    targetKey = 0;
            }
        }
    }
    m_bySource.move(row, std::exchange(seen.source, sourceKey), sourceKey);
    m_byTarget.move(row, std::exchange(seen.target, targetKey), targetKey);
}

QString NameClashes::targetOf(int row) const
{
    const QString source = m_list.filePath(row);
    if (source.isEmpty())
        return QString();
    const QString name = composeNewName(source, m_list.text(row, colAfter), m_list.text(row, colExt));
    if (name.isEmpty())
        return QString();
    const QString target = folderOfPath(source) + name;
    return target == source ? QString() : target;
}

QString NameClashes::knownReasonAt(int row)
{
    if (m_first <= m_last) {
        // One paint's rows ask in turn: the first does the work at once.
        if (m_marksHeldBack || !compareRows(workAtOnce)) {
            m_marksHeldBack = true;
            if (!m_steps.isActive())
                m_steps.start();
            return QString();
        }
    }
    return reason(row);
}

QString NameClashes::reasonAt(int row)
{
    compareRows(std::numeric_limits<qint64>::max());
    m_steps.stop();
    if (std::exchange(m_marksHeldBack, false))
        Q_EMIT marksChanged();
    return reason(row);
}

template<typename Keyed, typename Same>
int NameClashes::firstFound(const Chains &chains, quint32 key, int row, Keyed keyed, Same same) const
{
    // The least row found is compared in full; one that is not the same
    // (a key shared by chance) gives way to the next.
    for (int above = 0;;) {
        int least = 0;
        chains.visit(key, [&](int found) {
            if (found != row && found > above && (!least || found < least) && keyed(m_seen[size_t(found)]))
                least = found;
        });
        if (!least || (isSeen(least) && same(least)))
            return least;
        above = least;
    }
}

QString NameClashes::reason(int row)
{
    // A row changed while the list still holds back its news has no mark yet.
    if (row < 1 || row >= int(m_seen.size()) || !m_seen[size_t(row)].target || !isSeen(row))
        return QString();
    const SeenRow &seen = m_seen[size_t(row)];
    const quint32 key = seen.target;
    const QString target = targetOf(row);
    const auto plansIt = [&](int found) { return targetOf(found) == target; };
    if (const int other = firstFound(
            m_byTarget, key, row, [&](const SeenRow &s) { return s.target == key; }, plansIt))
        return QStringLiteral("%1行目と同じ名前になります").arg(other);
    const auto holdsIt = [&](int found) { return m_list.filePath(found) == target; };
    const auto stays = [&](const SeenRow &s) { return s.source == key && !s.target; };
    if (const int holder = firstFound(m_bySource, key, row, stays, holdsIt))
        return QStringLiteral("%1行目のファイルがこの名前のまま残ります").arg(holder);
    // A file of the list that moves away frees the name.
    if (firstFound(
            m_bySource, key, row, [&](const SeenRow &s) { return s.source == key; }, holdsIt))
        return QString();
    // The file's own name in another case, on a volume that folds case.
    if (target.compare(m_list.filePath(row), Qt::CaseInsensitive) == 0)
        return QString();
    auto known = m_onDisk.find(row);
    if (known == m_onDisk.end() || known->stamp != seen.stamp)
        known = m_onDisk.insert(row, { seen.stamp, m_calls.lstat(target, nullptr) == 0 });
    return known->there ? QStringLiteral("同じ名前のファイルが既にあります") : QString();
}
