/*
 * Keeps the list's undo and redo steps and a running estimate of the memory both stacks hold. A
 * new step enters through push, which empties the redo side and trims the oldest undo steps. To
 * undo, the caller takes a step out, applies its records, which turns them into their opposites,
 * and hands it to the other stack with pushUndone; redo mirrors this with takeRedo and pushRedone.
 */
#include "list/listhistory.h"

#include <type_traits>

namespace {

// Counts the characters in use, not reserved capacity: 10 UTF-16 units add 20 bytes to the QString
// itself.
qint64 textBytes(const QString &text)
{
    return qint64(sizeof(QString)) + qint64(text.size()) * qint64(sizeof(QChar));
}

qint64 textsBytes(const QVector<QString> &texts)
{
    qint64 sum = 0;
    for (const QString &t : texts)
        sum += textBytes(t);
    return sum;
}

qint64 filesBytes(const QVector<RowFileData> &files)
{
    qint64 sum = 0;
    for (const RowFileData &f : files)
        sum += qint64(sizeof(RowFileData))
            + qint64(
                  f.storedPath().size() + f.aside(RowFileData::OwnName).size() + f.aside(RowFileData::OwnDate).size())
                * qint64(sizeof(QChar));
    return sum;
}

} // namespace

qint64 ListStep::cellCount() const
{
    qint64 n = 0;
    for (const ListRecord &record : records) {
        std::visit(
            [&n](const auto &r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, listrecord::Cells>)
                    n += qint64(r.cells.size());
                else if constexpr (std::is_same_v<R, listrecord::RowsRemoved> || std::is_same_v<R, listrecord::Cleared>)
                    n += r.cells.size() + r.files.size() * RowFileData::AsideCells;
            },
            record);
    }
    return n;
}

qint64 ListStep::bytes() const
{
    qint64 n = qint64(sizeof(ListStep));
    for (const ListRecord &record : records) {
        n += qint64(sizeof(ListRecord));
        std::visit(
            [&n](const auto &r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, listrecord::Cells>) {
                    // textBytes already includes the QString, so its size is taken off the Cell to
                    // avoid counting it twice.
                    for (const listrecord::Cell &c : r.cells)
                        n += qint64(sizeof(listrecord::Cell) - sizeof(QString)) + textBytes(c.text);
                } else if constexpr (std::is_same_v<R,
                                         listrecord::RowsRemoved> || std::is_same_v<R, listrecord::Cleared>) {
                    n += textsBytes(r.cells) + filesBytes(r.files);
                } else if constexpr (std::is_same_v<R, listrecord::Reorder>) {
                    n += qint64(r.order.size()) * qint64(sizeof(int));
                }
            },
            record);
    }
    return n;
}

// Any record other than Cells counts, Swap and Cleared included; a step without records gives
// false.
bool ListStep::changesRows() const
{
    for (const ListRecord &record : records) {
        if (!std::holds_alternative<listrecord::Cells>(record))
            return true;
    }
    return false;
}

void ListHistory::push(ListStep step)
{
    // Subtracted before the clear, while the sizes can still be read.
    for (const ListStep &s : m_redo)
        m_bytes -= s.bytes();
    m_redo.clear();
    m_bytes += step.bytes();
    m_undo.push_back(std::move(step));
    trim();
}

// Call only when canUndo() is true: back() of an empty deque is undefined. The size is subtracted
// before the caller applies the step, because applying changes what the records hold.
ListStep ListHistory::takeUndo()
{
    ListStep step = std::move(m_undo.back());
    m_undo.pop_back();
    m_bytes -= step.bytes();
    return step;
}

ListStep ListHistory::takeRedo()
{
    ListStep step = std::move(m_redo.back());
    m_redo.pop_back();
    m_bytes -= step.bytes();
    return step;
}

// Measures the step afresh, as its size may have changed: an undone RowsRemoved has become a
// RowsInserted, which holds no texts.
void ListHistory::pushUndone(ListStep step)
{
    m_bytes += step.bytes();
    m_redo.push_back(std::move(step));
}

void ListHistory::pushRedone(ListStep step)
{
    m_bytes += step.bytes();
    m_undo.push_back(std::move(step));
}

void ListHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_bytes = 0;
}

void ListHistory::trim()
{
    // Only the undo side grows: the redo side was emptied by the new step.
    while (m_undo.size() > 1 && (int(m_undo.size()) > m_maxSteps || m_bytes > m_maxBytes)) {
        // With a limit of 100, a 101st step drops the front one.
        m_bytes -= m_undo.front().bytes();
        m_undo.pop_front();
    }
}
