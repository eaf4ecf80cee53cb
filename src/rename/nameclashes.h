#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

class RenameCalls;
class RenameList;

/// Which rows' planned names clash, for the grid to mark while names are
/// being prepared: two rows asking for one name, a name held by a listed file
/// that does not move, or by a file already there.
///
/// After the list changed, the first question compares each row's cells with
/// those last seen and works out the planned name again only for the rows
/// that differ; a row's marks are then read from the names of all rows. The
/// disk is asked about a name only when its row is asked about (the rows
/// shown), once while the name stays planned. The planner's check before the
/// renaming stays the real one.
class NameClashes : public QObject {
    Q_OBJECT
public:
    NameClashes(const RenameList &list, RenameCalls &calls, QObject *parent = nullptr);

    /// Why the row's planned name clashes; empty when it does not.
    QString reasonAt(int row);

private:
    struct SeenRow {
        QString shownPath;
        QString after;
        QString ext;
        QString source;
        /// Empty when the row asks for no rename or keeps its name.
        QString target;
    };

    void update();
    void setSource(int row, QString source);
    void setTarget(int row, QString target);

    const RenameList &m_list;
    RenameCalls &m_calls;
    bool m_stale = true;
    QVector<SeenRow> m_seen;
    QMultiHash<QString, int> m_rowsByTarget;
    QMultiHash<QString, int> m_rowsBySource;
    // Planned names as the disk answered: a file is there or not.
    QHash<QString, bool> m_onDisk;
};
