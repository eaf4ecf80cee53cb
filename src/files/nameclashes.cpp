/*
 * Works out which rows of the rename list would get a name that is already taken, by another row
 * or by a file on disk. Signals from the list only mark the reasons stale; the next reasonAt
 * rebuilds them all in one go, so a burst of edits costs a single rebuild. Clashes within the list
 * are settled first, and only names left open go to the disk, whose answers are kept until the
 * list changes shape.
 */
#include "files/nameclashes.h"

#include "files/pathnames.h"
#include "files/renamecalls.h"
#include "files/renaming.h"
#include "list/renamelist.h"

#include <QSet>
#include <QVector>

#include <optional>

NameClashes::NameClashes(const RenameList &list, RenameCalls &calls, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_calls(calls)
{
    connect(&m_list, &RenameList::textsChanged, this, [this] { m_stale = true; });
    connect(&m_list, &RenameList::shapeChanged, this, [this] {
        m_stale = true;
        // Another list: what the disk said about the last one is not kept.
        m_onDisk.clear();
    });
}

// An empty text means no clash was found for the row.
QString NameClashes::reasonAt(int row)
{
    if (m_stale)
        update();
    return m_reasons.value(row);
}

void NameClashes::update()
{
    m_stale = false;
    m_reasons.clear();
    struct Planned {
        int row;
        QString source;
        QString target;
    };
    QVector<Planned> planned;
    QHash<QString, int> rowOfSource;
    for (int row = 1; row < m_list.rows(); ++row) {
        const QString source = m_list.filePath(row);
        if (source.isEmpty())
            continue;
        // Recorded before the new name is looked at, since a file that is not renamed still
        // occupies its name.
        rowOfSource.insert(source, row);
        const QString name = composeNewName(source, m_list.text(row, colAfter), m_list.text(row, colExt));
        if (name.isEmpty())
            continue;
        QString target = folderOfPath(source) + name;
        if (target != source)
            planned.append({ row, source, std::move(target) });
    }

    // Two rows per target are enough to name a partner: if rows 2, 5 and 7 want one name, row 2 is
    // told 5, while 5 and 7 are told 2.
    QHash<QString, int> firstRowOf;
    QHash<QString, int> secondRowOf;
    QSet<int> moving;
    for (const Planned &p : qAsConst(planned)) {
        moving.insert(p.row);
        const auto first = firstRowOf.constFind(p.target);
        if (first == firstRowOf.constEnd())
            firstRowOf.insert(p.target, p.row);
        else if (!secondRowOf.contains(p.target))
            secondRowOf.insert(p.target, p.row);
    }

    // Rows whose name only the disk can tell about, by folder.
    QVector<const Planned *> toLookUp;
    QHash<QString, int> lookUpsIn;
    for (const Planned &p : qAsConst(planned)) {
        const int first = firstRowOf.value(p.target);
        if (first != p.row || secondRowOf.contains(p.target)) {
            const int other = first != p.row ? first : secondRowOf.value(p.target);
            m_reasons.insert(p.row, QStringLiteral("%1行目と同じ名前になります").arg(other));
            continue;
        }
        const int holder = rowOfSource.value(p.target, -1);
        if (holder >= 0) {
            // A file of the list that moves away frees the name.
            if (holder != p.row && !moving.contains(holder))
                m_reasons.insert(p.row, QStringLiteral("%1行目のファイルがこの名前のまま残ります").arg(holder));
            continue;
        }
        // The file's own name in another case, on a volume that folds case.
        if (p.target.compare(p.source, Qt::CaseInsensitive) == 0)
            continue;
        // The pointer stays valid because planned no longer changes from here on.
        toLookUp.append(&p);
        if (!m_onDisk.contains(p.target))
            ++lookUpsIn[folderOfPath(p.target)];
    }

    // Where many new names share a folder, one listing answers for them all.
    constexpr int worthListing = 32;
    QHash<QString, QSet<QString>> listed;
    for (auto it = lookUpsIn.constBegin(); it != lookUpsIn.constEnd(); ++it) {
        if (it.value() < worthListing)
            continue;
        // The limit grows with the names wanted, so 40 names pass 320. When no listing comes back,
        // each name gets its own lstat below.
        const std::optional<QStringList> names = m_calls.entryNamesUpTo(it.key(), 8 * it.value());
        if (names)
            listed.insert(it.key(), QSet<QString>(names->cbegin(), names->cend()));
    }

    QHash<QString, bool> onDisk;
    onDisk.reserve(toLookUp.size());
    for (const Planned *p : qAsConst(toLookUp)) {
        bool there = false;
        const auto known = m_onDisk.constFind(p->target);
        if (known != m_onDisk.constEnd()) {
            there = known.value();
        } else {
            const auto names = listed.constFind(folderOfPath(p->target));
            // lstat does not follow links, so a link whose target is gone still counts as taking
            // the name.
            there = names != listed.constEnd() ? names->contains(fileNameOf(p->target))
                                               : m_calls.lstat(p->target, nullptr) == 0;
        }
        onDisk.insert(p->target, there);
        if (there)
            m_reasons.insert(p->row, QStringLiteral("同じ名前のファイルが既にあります"));
    }
    // Replacing the whole cache drops answers for names that are no longer planned.
    m_onDisk = std::move(onDisk);
}
