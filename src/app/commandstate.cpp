/*
 * Turns the list's state words, the undo steps and the last classified selection into one enabled
 * bit per command, and signals the bits that differ. refreshCommands gathers the inputs,
 * CommandState::update stores and compares them, and updateCommands computes the bits.
 * classifySelection only returns a kind, which counts once it is stored in the history and an
 * update follows.
 */
#include "app/commandstate.h"

#include "app/appstate.h"
#include "list/renamelist.h"

CommandSet updateCommands(const CommandInputs &inputs)
{
    using C = CommandId;
    // All bits start cleared, so a command that no call below names stays disabled, as the
    // toolbar's cut, copy and paste do while toolbarSelection is empty.
    CommandSet on;
    if (inputs.busy)
        return on;
    const auto set = [&on](std::initializer_list<CommandId> commands, bool enabled) {
        for (CommandId c : commands)
            on.set(std::size_t(c), enabled);
    };

    set({ C::ReadSaveFile, C::Quit, C::DeleteRows, C::Options, C::Version, C::ContextDeleteRows, C::ToolbarRead,
            C::ToolbarRowsUp, C::ToolbarRowsDown },
        true);

    const bool loaded = inputs.list.listHasFiles;
    set({ C::ContextInsert, C::ClearList, C::SaveList, C::ReadFolder, C::TextEdit, C::ContextTextEdit, C::ReviewRenames,
            C::ToolbarClear, C::ToolbarSave },
        loaded);
    set({ C::SortBeforeAscending, C::SortBeforeDescending, C::SortCreatedAscending, C::SortCreatedDescending,
            C::SortPathAscending, C::SortPathDescending },
        loaded);
    set({ C::Rename, C::ToolbarRename }, inputs.history.renameOffered);
    set({ C::Undo }, inputs.canUndo);
    set({ C::Redo }, inputs.canRedo);

    const auto cut = [](SelectionKind k) { return k == SelectionKind::FilledEditable; };
    const auto copy
        = [](SelectionKind k) { return k == SelectionKind::FilledEditable || k == SelectionKind::FilledReadOnly; };
    const auto paste
        = [](SelectionKind k) { return k == SelectionKind::FilledEditable || k == SelectionKind::EmptyEditable; };
    // FilledReadOnly enables copy alone, EmptyEditable paste and serial numbers, EmptyReadOnly
    // nothing, and FilledEditable the whole group.
    if (const std::optional<SelectionKind> k = inputs.history.menuSelection) {
        set({ C::Cut, C::ContextCut }, cut(*k));
        set({ C::Copy, C::ContextCopy }, copy(*k));
        set({ C::Paste, C::ContextPaste }, paste(*k));
        set({ C::ClearCells, C::ContextClearCells }, cut(*k));
        set({ C::SerialNumbers, C::ContextSerialNumbers }, paste(*k));
    } else {
        // Before the first classification: the menu's cut and serial numbers
        // wait, the rest of the group and its context twins are on.
        set({ C::Copy, C::Paste, C::ClearCells, C::ContextCut, C::ContextCopy, C::ContextPaste, C::ContextClearCells },
            true);
    }
    if (const std::optional<SelectionKind> k = inputs.history.toolbarSelection) {
        set({ C::ToolbarCut }, cut(*k));
        set({ C::ToolbarCopy }, copy(*k));
        set({ C::ToolbarPaste }, paste(*k));
    }
    return on;
}

CommandState::CommandState(QObject *parent)
    : QObject(parent)
    , m_enabled(updateCommands(m_inputs))
{
}

void CommandState::update(const CommandInputs &inputs)
{
    m_inputs = inputs;
    const CommandSet enabled = updateCommands(inputs);
    // XOR leaves a bit set where a state flipped: 0110 ^ 0011 gives 0101. m_enabled is replaced
    // before the signals go out, so a slot that calls isEnabled reads the new states.
    const CommandSet changed = enabled ^ m_enabled;
    m_enabled = enabled;
    for (int i = 0; i < commandCount; ++i) {
        if (changed.test(std::size_t(i)))
            Q_EMIT commandChanged(CommandId(i), enabled.test(std::size_t(i)));
    }
}

void CommandState::beginBusy()
{
    if (m_busyDepth++ > 0)
        return;
    CommandInputs inputs = m_inputs;
    inputs.busy = true;
    update(inputs);
    Q_EMIT busyChanged(true);
}

void CommandState::endBusy()
{
    // An unmatched call stops at depth 0 without going negative. From depth 2 the first call
    // leaves 1 and returns; the second reaches 0 and goes on.
    if (m_busyDepth == 0 || --m_busyDepth > 0)
        return;
    // Copied from m_inputs as it stands now, so updates made during the busy time are kept.
    CommandInputs inputs = m_inputs;
    inputs.busy = false;
    update(inputs);
    Q_EMIT busyChanged(false);
}

void refreshCommands(AppState &app)
{
    CommandInputs inputs = app.commands.inputs();
    inputs.list = app.state;
    inputs.canUndo = app.list.canUndo();
    inputs.canRedo = app.list.canRedo();
    app.commands.update(inputs);
}

SelectionKind classifySelection(const RenameList &list)
{
    bool filled = false;
    // The break leaves only the row loop; the test of filled ends the column loop.
    for (int c = list.col(); c <= list.colSel() && !filled; ++c) {
        for (int r = list.row(); r <= list.rowSel(); ++r) {
            if (!list.text(r, c).isEmpty()) {
                filled = true;
                break;
            }
        }
    }
    // One editable column is enough: text in colBefore alone, selected together with an empty
    // colAfter, gives FilledEditable.
    bool editable = false;
    for (int c = list.col(); c <= list.colSel(); ++c) {
        if (c == colAfter || c == colExt)
            editable = true;
    }
    if (filled)
        return editable ? SelectionKind::FilledEditable : SelectionKind::FilledReadOnly;
    return editable ? SelectionKind::EmptyEditable : SelectionKind::EmptyReadOnly;
}
