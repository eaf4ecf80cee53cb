#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class RenameCalls;
class RenameList;

/// Which rows' planned names clash, for the grid to mark while names are
/// being prepared: two rows asking for one name, a name held by a listed file
/// that does not move, or by a file already there. Worked out again once after
/// the list changed, when first asked; only names not looked up before reach
/// the disk. The planner's check before the renaming stays the real one.
class NameClashes : public QObject {
    Q_OBJECT
public:
    NameClashes(const RenameList &list, RenameCalls &calls, QObject *parent = nullptr);

    /// Why the row's planned name clashes; empty when it does not.
    QString reasonAt(int row);

private:
    void update();

    const RenameList &m_list;
    RenameCalls &m_calls;
    bool m_stale = true;
    QHash<int, QString> m_reasons;
    // Planned names as the disk answered: a file is there or not. Kept while
    // the name stays planned.
    QHash<QString, bool> m_onDisk;
};
