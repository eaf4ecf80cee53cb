#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <vector>

class RenameCalls;
class RenameList;

/// Which rows' planned names clash, for the grid to mark while names are
/// being prepared: two rows asking for one name, a name held by a listed file
/// that does not move, or by a file already there.
///
/// After the list changed, the rows it changed are compared with the cells
/// last seen, and the planned name is worked out again only for the rows
/// that differ; a row's marks are then read from the names of all rows. The
/// disk is asked about a name only when its row is asked about (the rows
/// shown), once while the name stays planned. The planner's check before the
/// renaming stays the real one.
///
/// A change of many rows (a paste, a drop of a folder) is worked through in
/// steps from the event loop, so that the window keeps painting: until then
/// knownReasonAt gives no mark, and marksChanged tells when they are known.
class NameClashes : public QObject {
    Q_OBJECT
public:
    /// Rows by their name's key.
    using Index = QMultiHash<size_t, int>;

    NameClashes(const RenameList &list, RenameCalls &calls, QObject *parent = nullptr);

    /// Why the row's planned name clashes; empty when it does not. Works
    /// through every change first.
    QString reasonAt(int row);
    /// The same, where the rows still to compare are few; empty while a
    /// change of many rows is still worked through.
    QString knownReasonAt(int row);

Q_SIGNALS:
    /// The rows of a large change were worked through: the marks shown
    /// meanwhile may differ.
    void marksChanged();

private:
    struct SeenRow {
        QString shownPath;
        QString after;
        QString ext;
        QString source;
        /// Empty when the row asks for no rename or keeps its name.
        QString target;
        /// The names' keys in the indexes; 0 for no name.
        size_t sourceKey = 0;
        size_t targetKey = 0;
    };

    /// rowsChanged: the texts of the rows may differ, not only a width.
    void noteChanged(int firstRow, int lastRow, bool rowsChanged);
    /// Compares rows until none is left or the budget is spent (a changed
    /// row costs more than one found unchanged); true when none is left.
    bool compareRows(qint64 budget);
    void compareStep();
    /// False when the row's cells are those last seen.
    bool compareRow(int row);
    QString reason(int row);
    bool isPlanned(const QString &name) const;
    void setSource(int row, QString source);
    void setTarget(int row, QString target);
    /// Makes the indexes whole once the rows are compared, as far as the
    /// budget goes; true when they are.
    bool indexRows(qint64 &budget);
    void dropIndex();
    /// Empties index, its old entries freed in later steps.
    void discard(Index &index);
    /// Frees old entries as far as the budget goes; true when none is left.
    bool freeDiscarded(qint64 budget);

    const RenameList &m_list;
    RenameCalls &m_calls;
    // The rows still to compare with the cells last seen; none when first > last.
    int m_first = 1;
    int m_last = 0;
    bool m_marksHeldBack = false;
    QTimer m_steps;
    QVector<SeenRow> m_seen;
    Index m_rowsByTarget;
    Index m_rowsBySource;
    /// Which indexes follow each row's change; the rest are made afresh once
    /// the rows are compared.
    enum class Indexed { None, Targets, Both };
    Indexed m_indexed = Indexed::None;
    // The next row an index made afresh takes, and the rows found changed
    // in the pass going on.
    int m_indexAt = 1;
    qint64 m_changedInPass = 0;
    /// The sources' index is whole while the targets' is made afresh.
    bool m_sourcesKept = false;
    qint64 m_movedInPass = 0;
    std::vector<Index> m_discarded;
    // Planned names as the disk answered: a file is there or not.
    QHash<QString, bool> m_onDisk;
};
