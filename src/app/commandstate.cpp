#include "app/commandstate.h"

#include "list/renamelist.h"

CommandState::CommandState(QObject *parent)
    : QObject(parent)
{
    applyStartupState();
}

const QStringList &CommandState::allCommands()
{
    static const QStringList names = [] {
        QStringList n { QStringLiteral("mFileC"), QStringLiteral("mReadvmr"), QStringLiteral("mSave"),
            QStringLiteral("mFileFf"), QStringLiteral("mFileN"), QStringLiteral("mEnd"), QStringLiteral("mcut"),
            QStringLiteral("mCopy"), QStringLiteral("mPast"), QStringLiteral("mDelSel"), QStringLiteral("DelLis"),
            QStringLiteral("chikan"), QStringLiteral("mRenban"), QStringLiteral("mKakunin"), QStringLiteral("moption"),
            QStringLiteral("rCut"), QStringLiteral("rCopy"), QStringLiteral("rPast"), QStringLiteral("mSounyu"),
            QStringLiteral("rDel"), QStringLiteral("rDelSel"), QStringLiteral("chikan2"), QStringLiteral("rRenban"),
            QStringLiteral("mVersion"), QStringLiteral("mUndo"), QStringLiteral("mRedo") };
        for (int b : { 1, 2, 3, 4, 6, 7, 8, 10, 11 })
            n << toolbarButton(b);
        return n;
    }();
    return names;
}

void CommandState::setEnabled(const QString &name, bool enabled)
{
    auto it = m_enabled.find(name);
    if (it != m_enabled.end() && it.value() == enabled)
        return;
    m_enabled.insert(name, enabled);
    if (m_busy == 0)
        Q_EMIT commandChanged(name, enabled);
}

void CommandState::beginBusy()
{
    if (m_busy++ > 0)
        return;
    for (auto it = m_enabled.cbegin(); it != m_enabled.cend(); ++it) {
        if (it.value())
            Q_EMIT commandChanged(it.key(), false);
    }
    Q_EMIT busyChanged(true);
}

void CommandState::endBusy()
{
    if (m_busy == 0 || --m_busy > 0)
        return;
    for (auto it = m_enabled.cbegin(); it != m_enabled.cend(); ++it) {
        if (it.value())
            Q_EMIT commandChanged(it.key(), true);
    }
    Q_EMIT busyChanged(false);
}

void CommandState::applyStartupState()
{
    static const char *const enabledAtStart[] = { "mReadvmr", "mEnd", "mCopy", "mPast", "mDelSel", "DelLis", "moption",
        "rCut", "rCopy", "rPast", "rDel", "rDelSel", "mVersion" };
    for (const QString &name : allCommands())
        setEnabled(name, false);
    for (const char *name : enabledAtStart)
        setEnabled(QString::fromLatin1(name), true);
    for (int b : { 2, 10, 11 })
        setEnabled(toolbarButton(b), true);
}

void CommandState::applyEmptyListState()
{
    for (const char *name : { "mSounyu", "mFileC", "mSave", "mFileFf", "mFileN", "chikan", "chikan2", "mKakunin" })
        setEnabled(QString::fromLatin1(name), false);
    for (int b : { 1, 3, 4, 6, 7, 8 })
        setEnabled(toolbarButton(b), false);
}

void CommandState::applyLoadedListState()
{
    for (const char *name : { "mSounyu", "mFileC", "mSave", "mFileFf", "chikan", "chikan2", "mKakunin" })
        setEnabled(QString::fromLatin1(name), true);
    for (int b : { 1, 3 })
        setEnabled(toolbarButton(b), true);
}

void CommandState::applyRenamePendingState()
{
    setEnabled(QStringLiteral("mFileN"), true);
    setEnabled(toolbarButton(4), true);
}

void CommandState::applySelectionKind(SelectionKind kind)
{
    const bool k1 = kind == SelectionKind::FilledEditable;
    const bool cut = k1;
    const bool copy = k1 || kind == SelectionKind::FilledReadOnly;
    const bool paste = k1 || kind == SelectionKind::EmptyEditable;
    const bool del = k1;
    const bool serial = paste;
    for (const char *n : { "mcut", "rCut" })
        setEnabled(QString::fromLatin1(n), cut);
    setEnabled(toolbarButton(6), cut);
    for (const char *n : { "mCopy", "rCopy" })
        setEnabled(QString::fromLatin1(n), copy);
    setEnabled(toolbarButton(7), copy);
    for (const char *n : { "mPast", "rPast" })
        setEnabled(QString::fromLatin1(n), paste);
    setEnabled(toolbarButton(8), paste);
    for (const char *n : { "mDelSel", "rDel" })
        setEnabled(QString::fromLatin1(n), del);
    for (const char *n : { "mRenban", "rRenban" })
        setEnabled(QString::fromLatin1(n), serial);
}

SelectionKind classifySelection(const RenameList &list)
{
    bool filled = false;
    for (int c = list.col(); c <= list.colSel() && !filled; ++c) {
        for (int r = list.row(); r <= list.rowSel(); ++r) {
            if (!list.text(r, c).isEmpty()) {
                filled = true;
                break;
            }
        }
    }
    bool editable = false;
    for (int c = list.col(); c <= list.colSel(); ++c) {
        if (c == colAfter || c == colExt)
            editable = true;
    }
    if (filled)
        return editable ? SelectionKind::FilledEditable : SelectionKind::FilledReadOnly;
    return editable ? SelectionKind::EmptyEditable : SelectionKind::EmptyReadOnly;
}
