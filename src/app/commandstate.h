#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class RenameList;

/// The kinds of selection that enable the selection commands.
enum class SelectionKind : int {
    EmptyReadOnly = 0,
    FilledEditable = 1,
    FilledReadOnly = 2,
    EmptyEditable = 3,
};

/// Enabled state of every command of the main window, by the objectName of
/// its action ("mFileC", "rCut", "Toolbar1_4" for toolbar button 4, ...).
/// The window's actions mirror it; only the operations below change it, so the
/// states follow from the list phase, renamePending and the selection kind.
class CommandState : public QObject {
    Q_OBJECT
public:
    explicit CommandState(QObject *parent = nullptr);

    static QString toolbarButton(int number) { return QStringLiteral("Toolbar1_%1").arg(number); }
    static const QStringList &allCommands();

    /// False for every command while a command runs.
    bool isEnabled(const QString &name) const { return m_busy == 0 && m_enabled.value(name, false); }
    void setEnabled(const QString &name, bool enabled);

    /// A command is running: every command reads as disabled, so that none
    /// starts inside it; the states set meanwhile show once the last one ends.
    bool isBusy() const { return m_busy > 0; }
    void beginBusy();
    void endBusy();

    void applyStartupState();
    void applyEmptyListState();
    void applyLoadedListState();
    void applyRenamePendingState();
    void applySelectionKind(SelectionKind kind);

Q_SIGNALS:
    void commandChanged(const QString &name, bool enabled);
    void busyChanged(bool busy);

private:
    QHash<QString, bool> m_enabled;
    int m_busy = 0;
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

/// Examines the block from the anchor up to the extent (upwards only).
SelectionKind classifySelection(const RenameList &list);
