#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

class RenameCalls;
class RenameList;

/// Which rows' planned names clash, for the grid to mark while names are
/// being prepared: two rows asking for one name, a name held by a listed file
/// that does not move, or by a file already there.
///
/// After the list changed, the rows whose stamps differ from those last seen
/// have their names' keys worked out again; a row's marks are then read from
/// the rows found under its planned name's key, each compared in full. The
/// disk is asked about a name only when its row is asked about (the rows
/// shown), once while the row stays as it is. The planner's check before the
/// renaming stays the real one. A list that plans no name keeps nothing.
///
/// A change of many rows (a paste, a drop of a folder) is worked through in
/// steps from the event loop, so that the window keeps painting: until then
/// knownReasonAt gives no mark, and marksChanged tells when they are known.
class NameClashes : public QObject {
    Q_OBJECT
public:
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
    /// Rows by a key, each bucket of keys chained through its rows: a row
    /// changes its key without touching other rows' entries. A bucket may
    /// hold rows of other keys.
    class Chains {
    public:
        /// Room for rows; those chained already (by key) are chained anew
        /// when the buckets grow with the rows.
        template<typename Key> void resize(int rows, Key key)
        {
            const int chained = int(m_links.size());
            m_links.resize(size_t(rows));
            if (rows <= int(m_heads.size()))
                return;
            for (m_shift = 22; m_shift > 0 && (size_t(1) << (32 - m_shift)) < size_t(rows); --m_shift) { }
            m_heads.assign(size_t(1) << (32 - m_shift), 0);
            for (int row = 1; row < chained; ++row) {
                if (const quint32 k = key(row))
                    link(row, k);
            }
        }
        void clear();
        /// Takes row from the chain of from into that of to; 0 is none.
        void move(int row, quint32 from, quint32 to);
        template<typename Visit> void visit(quint32 key, Visit visit) const
        {
            if (m_heads.empty())
                return;
            for (int row = m_heads[key >> m_shift]; row; row = m_links[size_t(row)].next)
                visit(row);
        }

    private:
        void link(int row, quint32 key);
        // Rows are 1 and up: 0 is none.
        struct Link {
            int prev = 0;
            int next = 0;
        };
        std::vector<int> m_heads;
        std::vector<Link> m_links;
        int m_shift = 32;
    };
    struct SeenRow {
        quint64 stamp = 0;
        /// The keys of the file's path and of the path it asks for; 0 for
        /// none (no file, no rename, or its own name kept).
        quint32 source = 0;
        quint32 target = 0;
        /// The key of the file's folder, which a new name alone is keyed
        /// beside without the path read again.
        quint32 folder = 0;
    };
    struct DiskAnswer {
        quint64 stamp;
        bool there;
    };

    void noteChanged(int firstRow, int lastRow);
    /// Compares rows until none is left or the budget is spent (a changed
    /// row costs more than one found unchanged); true when none is left.
    bool compareRows(qint64 budget);
    void compareStep();
    void compareRow(int row);
    /// The row's cells are those its keys were worked out from.
    bool isSeen(int row) const;
    /// The path the row asks for; empty when it asks for no rename or keeps its name.
    QString targetOf(int row) const;
    /// The first row under key, other than row, that keyed tells is there
    /// and same finds the same in full; 0 for none.
    template<typename Keyed, typename Same>
    int firstFound(const Chains &chains, quint32 key, int row, Keyed keyed, Same same) const;
    QString reason(int row);

    const RenameList &m_list;
    RenameCalls &m_calls;
    // The rows still to compare with those last seen; none when first > last.
    int m_first = 1;
    int m_last = 0;
    bool m_marksHeldBack = false;
    QTimer m_steps;
    /// Empty while the list plans no name.
    std::vector<SeenRow> m_seen;
    Chains m_byTarget;
    Chains m_bySource;
    // Room for the names composed while rows are compared.
    QString m_name;
    // What the disk answered about the rows asked about.
    QHash<int, DiskAnswer> m_onDisk;
};
