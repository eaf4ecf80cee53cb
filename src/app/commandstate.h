#pragma once

#include "app/commandtable.h"
#include "list/liststate.h"

#include <QObject>
#include <QString>

#include <bitset>
#include <optional>

class RenameList;
struct AppState;

/// The kinds of selection that enable the selection commands.
enum class SelectionKind : int {
    EmptyReadOnly = 0,
    FilledEditable = 1,
    FilledReadOnly = 2,
    EmptyEditable = 3,
};

/// What the enabled states follow from that the list's state words do not
/// hold: the commands describe what happened last, not what is true now.
struct CommandHistory {
    /// From the first edit of a loaded list to the next reset; a renaming run
    /// that clears renamePending leaves the command offered.
    bool renameOffered = false;
    /// The selection as last classified: a change of the extent alone does
    /// not classify it again. None since start-up keeps the start-up states.
    std::optional<SelectionKind> menuSelection;
    /// The same for the toolbar's buttons, which a reset of the list greys
    /// until the next classification while the menus keep theirs.
    std::optional<SelectionKind> toolbarSelection;
};

struct CommandInputs {
    ListState list;
    CommandHistory history;
    bool canUndo = false;
    bool canRedo = false;
    /// A command is running: none other may start inside it.
    bool busy = false;
};

/// Enabled state of each command, indexed by CommandId.
using CommandSet = std::bitset<commandCount>;

/// Every command's enabled state from the inputs alone.
CommandSet updateCommands(const CommandInputs &inputs);

/// The enabled state of every command of the main window; the window's
/// actions mirror it through commandChanged.
class CommandState : public QObject {
    Q_OBJECT
public:
    explicit CommandState(QObject *parent = nullptr);

    bool isEnabled(CommandId command) const { return m_enabled.test(std::size_t(command)); }

    const CommandInputs &inputs() const { return m_inputs; }
    CommandHistory &history() { return m_inputs.history; }
    const CommandHistory &history() const { return m_inputs.history; }

    /// Takes new inputs; tells each command whose state changed.
    void update(const CommandInputs &inputs);

    /// A command is running: every command reads as disabled, so that none
    /// starts inside it; the states set meanwhile show once the last one ends.
    bool isBusy() const { return m_inputs.busy; }
    void beginBusy();
    void endBusy();

Q_SIGNALS:
    void commandChanged(CommandId command, bool enabled);
    void busyChanged(bool busy);

private:
    CommandInputs m_inputs;
    CommandSet m_enabled;
    int m_busyDepth = 0;
};

/// The commands are busy from construction to destruction.
class CommandsBusy {
public:
    explicit CommandsBusy(CommandState &commands)
        : m_commands(commands)
    {
        m_commands.beginBusy();
    }
    ~CommandsBusy() { m_commands.endBusy(); }
    CommandsBusy(const CommandsBusy &) = delete;
    CommandsBusy &operator=(const CommandsBusy &) = delete;

private:
    CommandState &m_commands;
};

/// Recomputes every command from the list's state words, the list's undo
/// steps and what the commands already hold (history, busy).
void refreshCommands(AppState &app);

/// Examines the block from the anchor up to the extent (upwards only).
SelectionKind classifySelection(const RenameList &list);
