#include "window/lineeditbox.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "ui/twips.h"
#include "window/renamegridaccessible.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethod>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace {

bool isUndoOrRedoKey(const QKeyEvent *key)
{
    const bool ctrlY = key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier;
    return ctrlY || key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
}

} // namespace

EditLine::EditLine(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
}

QVariant EditLine::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Input methods follow this answer; a line edit gives true here whatever
    // its WA_InputMethodEnabled says.
    if (query == Qt::ImEnabled && m_inputMethodOff)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

bool EditLine::event(QEvent *event)
{
    // Tab would move the focus on with the typed text still in the box.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            event->accept();
            Q_EMIT tabPressed(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    // Left unaccepted, Del and Ctrl+X/C/V reach the menu commands first while
    // those are enabled; otherwise they come back here as plain key presses.
    // Undo and redo keys stay the box's own: they take back typing, not a
    // step of the list.
    if (event->type() == QEvent::ShortcutOverride) {
        if (isUndoOrRedoKey(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void EditLine::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT enterPressed();
        return;
    }
    // Ctrl+Y is redo here as in the list, whatever the platform's own key is.
    if (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier) {
        event->accept();
        redo();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EditLine::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The focus that opening the edit gives is handled there, with the text
    // still empty.
    if (m_focusRequested) {
        m_focusRequested = false;
        return;
    }
    // Coming back from another window, a menu or the menu bar is no new focus.
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return;
    default:
        Q_EMIT focusReturned();
    }
}

void EditLine::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_closing || isHidden())
        return;
    switch (event->reason()) {
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        // A menu's commands act on the box.
        return;
    case Qt::ActiveWindowFocusReason:
        // Without an active window of its own the program lost the focus to
        // another one; the user comes back to the open edit.
        if (!QApplication::activeWindow())
            return;
        break;
    default:
        break;
    }
    Q_EMIT left();
}

LineEditBox::LineEditBox(AppState &app, EditLine *line, QWidget *focusBack)
    : m_app(app)
    , m_line(line)
    , m_focusBack(focusBack)
{
    m_line->setMaxLength(m_maxLength);
    QObject::connect(m_line, &QLineEdit::textEdited, m_line, [this] {
        allowLength(int(m_line->text().size()));
        editBoxTextChanged(m_app);
    });
    QObject::connect(m_line, &EditLine::focusReturned, m_line, [this] { editBoxGotFocus(m_app); });
    QObject::connect(m_line, &EditLine::enterPressed, m_line, [this] { editBoxEnter(m_app); });
    QObject::connect(m_line, &EditLine::tabPressed, m_line, [this](bool backwards) { editBoxTab(m_app, backwards); });
    QObject::connect(m_line, &EditLine::left, m_line, [this] { commitCellEdit(m_app); });
}

void LineEditBox::allowLength(int length)
{
    // QLineEdit cuts its text to its limit; the widget's limit is never below
    // the text it holds, and typing is still stopped at the logical limit.
    const int limit = qMax(m_maxLength, length);
    if (m_line->maxLength() == limit)
        return;
    // Changing the limit resets the selection: keep it.
    const int start = selStart();
    const int selected = selLength();
    const bool caretAtStart = m_line->hasSelectedText() && m_line->cursorPosition() == start;
    m_line->setMaxLength(limit);
    if (selected == 0)
        m_line->setCursorPosition(start);
    else if (caretAtStart)
        m_line->setSelection(start + selected, -selected);
    else
        m_line->setSelection(start, selected);
}

bool LineEditBox::isVisible() const
{
    return !m_line->isHidden();
}

void LineEditBox::setVisible(bool visible)
{
    if (!visible) {
        m_line->m_focusRequested = false;
        const QScopedValueRollback<bool> closing(m_line->m_closing, true);
        QWidget *window = m_line->window();
        if (m_focusBack && (m_line->hasFocus() || (window && window->focusWidget() == m_line)))
            m_focusBack->setFocus(Qt::OtherFocusReason);
        m_line->setVisible(false);
        return;
    }
    // Named after the cell it edits, so that a screen reader says where the
    // typing goes ("変換後, 3行目").
    const RenameList &list = m_app.list;
    m_line->setAccessibleName(cellPlaceName(list, list.row(), list.col()));
    m_line->setVisible(true);
    m_line->raise();
}

QString LineEditBox::text() const
{
    return m_line->text();
}

void LineEditBox::setText(const QString &text)
{
    allowLength(int(text.size()));
    m_line->setText(text);
    allowLength(int(text.size()));
}

int LineEditBox::selStart() const
{
    return m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
}

int LineEditBox::selLength() const
{
    return m_line->hasSelectedText() ? int(m_line->selectedText().size()) : 0;
}

void LineEditBox::setSelection(int start, int length)
{
    const int size = int(m_line->text().size());
    start = qBound(0, start, size);
    length = qBound(0, length, size - start);
    if (length == 0)
        m_line->setCursorPosition(start);
    else
        m_line->setSelection(start, length);
}

QString LineEditBox::selectedText() const
{
    return m_line->selectedText();
}

void LineEditBox::replaceSelection(const QString &text)
{
    allowLength(int(m_line->text().size()) - selLength() + int(text.size()));
    m_line->insert(text);
    allowLength(int(m_line->text().size()));
}

void LineEditBox::setMaxLength(int length)
{
    m_maxLength = length;
    allowLength(int(m_line->text().size()));
}

QRect LineEditBox::geometryTwips() const
{
    const QRect g = m_line->geometry();
    return QRect(pxToTwipsX(g.x(), m_line), pxToTwipsY(g.y(), m_line), pxToTwipsX(g.width(), m_line),
        pxToTwipsY(g.height(), m_line));
}

void LineEditBox::setGeometryTwips(const QRect &rect)
{
    m_line->setGeometry(twipsToPxX(rect.x(), m_line), twipsToPxY(rect.y(), m_line),
        qMax(0, twipsToPxX(rect.width(), m_line)), qMax(0, twipsToPxY(rect.height(), m_line)));
}

void LineEditBox::setFocus()
{
    if (m_line->hasFocus())
        return;
    m_line->m_focusRequested = true;
    m_line->setFocus(Qt::OtherFocusReason);
}

void LineEditBox::setInputMethodOff(bool off)
{
    m_line->m_inputMethodOff = off;
    m_line->setInputMethodHints(off ? Qt::ImhPreferLatin | Qt::ImhNoPredictiveText : Qt::ImhNone);
    if (m_line->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}
