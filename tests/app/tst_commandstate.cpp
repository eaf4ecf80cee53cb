/*
 * Tests which commands are enabled for given inputs, and how CommandState holds its answers back
 * while it is busy. The table-driven test passes each CommandInputs to updateCommands() and
 * compares the enabled set, as sorted names, with a list joined from the name groups below. The
 * other test takes one CommandState through two nested busy periods and counts the signals it
 * sends.
 */
#include "app/commandstate.h"
#include "commandnames.h"

#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(CommandInputs)

namespace {

// Sorted, as names() sorts too, so that a test row may list its names in any order.
QStringList enabledNames(const CommandSet &set)
{
    QStringList out;
    for (const CommandInfo &info : commandTable()) {
        if (set.test(std::size_t(info.command)))
            out << info.name();
    }
    out.sort();
    return out;
}

QStringList names(const QByteArray &spaced)
{
    // The groups end in a space, and skipping empty parts drops the empty name this would leave at
    // the end.
    QStringList out = QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    out.sort();
    return out;
}

// The space at the end keeps the last name apart from the first one of the group appended next.
const char *const alwaysOn = "mReadvmr mEnd DelLis moption rDelSel mVersion Toolbar1_2 Toolbar1_10 Toolbar1_11 ";
const char *const loadedOn
    = "mSounyu mFileC mSave mFileFf chikan chikan2 mKakunin Toolbar1_1 Toolbar1_3 "
      "mSortBeforeAsc mSortBeforeDesc mSortCreatedAsc mSortCreatedDesc mSortPathAsc mSortPathDesc ";
const char *const startSelection = "mCopy mPast mDelSel rCut rCopy rPast rDel ";

} // namespace

class TestCommandState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void enabledFollowsTheInputs_data()
    {
        QTest::addColumn<CommandInputs>("inputs");
        QTest::addColumn<QStringList>("enabled");

        QTest::newRow("start-up") << CommandInputs() << names(QByteArray(alwaysOn).append(startSelection));

        CommandInputs loaded;
        loaded.list.listHasFiles = true;
        QTest::newRow("loaded, selection not yet classified")
            << loaded << names(QByteArray(alwaysOn).append(loadedOn).append(startSelection));

        // A run clears renamePending; the command stays offered until the next reset.
        CommandInputs afterRun = loaded;
        afterRun.history.renameOffered = true;
        afterRun.history.menuSelection = SelectionKind::FilledReadOnly;
        afterRun.history.toolbarSelection = SelectionKind::FilledReadOnly;
        QTest::newRow("renamed, still offered")
            << afterRun
            << names(QByteArray(alwaysOn).append(loadedOn).append("mFileN Toolbar1_4 mCopy rCopy Toolbar1_7"));

        // A reset greys the toolbar's selection buttons; the menus keep the kind.
        CommandInputs reset;
        // Only the menus' kind is set, so no selection button of the toolbar is expected, and none
        // of the loaded group, as listHasFiles stays false.
        reset.history.menuSelection = SelectionKind::FilledEditable;
        QTest::newRow("reset after kind 1")
            << reset
            << names(QByteArray(alwaysOn).append("mcut rCut mCopy rCopy mPast rPast mDelSel rDel mRenban rRenban"));

        CommandInputs empty = loaded;
        empty.history.menuSelection = SelectionKind::EmptyEditable;
        empty.history.toolbarSelection = SelectionKind::EmptyEditable;
        empty.canUndo = true;
        empty.canRedo = true;
        QTest::newRow("kind 3 with undo steps both ways") << empty
                                                          << names(QByteArray(alwaysOn).append(loadedOn).append(
                                                                 "mPast rPast Toolbar1_8 mRenban rRenban mUndo mRedo"));

        // Starts from inputs that enable many commands, so the empty list can come only from the
        // busy flag.
        CommandInputs busy = afterRun;
        busy.canUndo = true;
        busy.busy = true;
        QTest::newRow("busy: nothing") << busy << QStringList();
    }
    void enabledFollowsTheInputs()
    {
        QFETCH(CommandInputs, inputs);
        QFETCH(QStringList, enabled);
        QCOMPARE(enabledNames(updateCommands(inputs)), enabled);
    }

    // Busy hides every state and shows the ones set meanwhile once the last run ends.
    void busyHoldsAndRestores()
    {
        CommandState commands;
        QSignalSpy changed(&commands, &CommandState::commandChanged);
        QVERIFY(commands.isEnabled(CommandId::Copy));
        commands.beginBusy();
        // Two begins need two ends: after the first endBusy() below SaveList is still off.
        commands.beginBusy();
        QVERIFY(commands.isBusy());
        QVERIFY(!commands.isEnabled(CommandId::Copy));
        CommandInputs inputs = commands.inputs();
        inputs.list.listHasFiles = true;
        // An update during the busy time is kept, not lost: its SaveList appears after the last
        // endBusy().
        commands.update(inputs);
        QVERIFY(!commands.isEnabled(CommandId::SaveList));
        commands.endBusy();
        QVERIFY(!commands.isEnabled(CommandId::SaveList));
        commands.endBusy();
        QVERIFY(!commands.isBusy());
        QVERIFY(commands.isEnabled(CommandId::SaveList));
        QVERIFY(commandEnabled(commands, QStringLiteral("mCopy")));
        // A name that no command has counts as disabled.
        QVERIFY(!commandEnabled(commands, QStringLiteral("nothing")));
        // Told once per command and change: off for those on, then back with the loaded group.
        const int onAtStart = int(updateCommands(CommandInputs()).count());
        // With the 16 names of the start-up row and the 15 of the loaded group this is 2 * 16 + 15
        // = 47 signals.
        QCOMPARE(changed.size(), 2 * onAtStart + int(names(loadedOn).size()));
    }
};

// The test makes no widgets, so it runs without a display.
QTEST_GUILESS_MAIN(TestCommandState)
#include "tst_commandstate.moc"
