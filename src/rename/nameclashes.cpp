#include "rename/nameclashes.h"

#include "io/pathnames.h"
#include "list/renamelist.h"
#include "rename/renamecalls.h"
#include "rename/renaming.h"

#include <utility>

NameClashes::NameClashes(const RenameList &list, RenameCalls &calls, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_calls(calls)
{
    connect(&m_list, &RenameList::textsChanged, this, [this] { m_stale = true; });
    connect(&m_list, &RenameList::shapeChanged, this, [this] { m_stale = true; });
}

namespace {

void replaceRow(QMultiHash<QString, int> &rows, const QString &old, const QString &now, int row)
{
    if (old == now)
        return;
    if (!old.isEmpty())
        rows.remove(old, row);
    if (!now.isEmpty())
        rows.insert(now, row);
}

} // namespace

void NameClashes::setSource(int row, QString source)
{
    SeenRow &seen = m_seen[row];
    replaceRow(m_rowsBySource, seen.source, source, row);
    seen.source = std::move(source);
}

void NameClashes::setTarget(int row, QString target)
{
    SeenRow &seen = m_seen[row];
    replaceRow(m_rowsByTarget, seen.target, target, row);
    seen.target = std::move(target);
}

void NameClashes::update()
{
    m_stale = false;
    const int rows = m_list.rows();
    for (int row = rows; row < m_seen.size(); ++row) {
        setSource(row, QString());
        setTarget(row, QString());
    }
    m_seen.resize(qMax(rows, 1));
    for (int row = 1; row < rows; ++row) {
        SeenRow &seen = m_seen[row];
        const bool samePath = seen.shownPath == m_list.textView(row, colPath);
        if (samePath && seen.after == m_list.textView(row, colAfter) && seen.ext == m_list.textView(row, colExt))
            continue;
        if (!samePath) {
            seen.shownPath = m_list.text(row, colPath);
            setSource(row, m_list.filePath(row));
        }
        seen.after = m_list.text(row, colAfter);
        seen.ext = m_list.text(row, colExt);
        QString target;
        if (!seen.source.isEmpty()) {
            const QString name = composeNewName(seen.source, seen.after, seen.ext);
            if (!name.isEmpty())
                target = folderOfPath(seen.source) + name;
            if (target == seen.source)
                target.clear();
        }
        setTarget(row, std::move(target));
    }
    // Disk answers for names no longer planned are not kept.
    for (auto it = m_onDisk.begin(); it != m_onDisk.end();) {
        if (m_rowsByTarget.contains(it.key()))
            ++it;
        else
            it = m_onDisk.erase(it);
    }
}

QString NameClashes::reasonAt(int row)
{
    if (m_stale)
        update();
    if (row < 1 || row >= m_seen.size())
        return QString();
    const SeenRow &seen = m_seen.at(row);
    if (seen.target.isEmpty())
        return QString();
    int other = -1;
    for (auto it = m_rowsByTarget.constFind(seen.target); it != m_rowsByTarget.cend() && it.key() == seen.target;
         ++it) {
        if (it.value() != row && (other < 0 || it.value() < other))
            other = it.value();
    }
    if (other >= 0)
        return QStringLiteral("%1行目と同じ名前になります").arg(other);
    if (m_rowsBySource.contains(seen.target)) {
        // A file of the list that moves away frees the name.
        for (auto it = m_rowsBySource.constFind(seen.target); it != m_rowsBySource.cend() && it.key() == seen.target;
             ++it) {
            const int holder = it.value();
            if (holder != row && m_seen.at(holder).target.isEmpty())
                return QStringLiteral("%1行目のファイルがこの名前のまま残ります").arg(holder);
        }
        return QString();
    }
    // The file's own name in another case, on a volume that folds case.
    if (seen.target.compare(seen.source, Qt::CaseInsensitive) == 0)
        return QString();
    auto known = m_onDisk.find(seen.target);
    if (known == m_onDisk.end())
        known = m_onDisk.insert(seen.target, m_calls.lstat(seen.target, nullptr) == 0);
    return known.value() ? QStringLiteral("同じ名前のファイルが既にあります") : QString();
}
