#include "rename/journal.h"

#include "io/nativepath.h"
#include "io/pathnames.h"
#include "io/startupfile.h"
#include "io/withturns.h"
#include "rename/journallock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QtAlgorithms>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

WriteResult writeJournalLocked(const QString &path, const Journal &journal, JournalLock *lock, bool syncItsFolder,
    FileWriteCalls &writes, bool *placed = nullptr)
{
    if (placed)
        *placed = false;
    const QByteArray bytes = encodeJournal(journal);
    if (bytes.size() > maxJournalBytes())
        return { EFBIG }; // the next start would not read it
    const QString temporary = path + QStringLiteral(".new");
    // A leftover of an earlier write, whatever it is, goes; the new one is
    // made afresh, never through a symlink.
    writes.remove(temporary);
    int fd = -1;
    if (const int error = writes.create(temporary, 0600, &fd))
        return { error };
    // Locked before it takes the journal's name: no one sees it unlocked.
    if (lock)
        lock->take(fd);
    if (const int error = writeAndPlace(writes, fd, bytes, temporary, path)) {
        if (lock)
            lock->release();
        return { error };
    }
    if (placed)
        *placed = true;
    if (syncItsFolder)
        return { flushFolder(folderOfPath(QDir::fromNativeSeparators(path)), writes) };
    return {};
}

// Appended to the journal of a run that went to its end, through the handle
// the run holds locked: no start undoes the run, also when the journal
// cannot be removed afterwards.
WriteResult markFinished(JournalLock &lock, FileWriteCalls &writes)
{
    if (lock.handle() < 0)
        return { EBADF };
    int error = writes.write(lock.handle(), journalFinishedLine().constData(), journalFinishedLine().size());
    if (error == 0)
        error = writes.sync(lock.handle());
    return { error };
}

// The folders the steps moved files in; steps of one folder mostly follow
// each other.
QStringList foldersOf(const Journal &journal)
{
    QSet<QString> folders;
    QString last;
    for (const RenameStep &step : journal.steps) {
        if (!last.isEmpty() && step.to.startsWith(last)
            && !QStringView(step.to).mid(last.size()).contains(QLatin1Char('/'))
            && !QStringView(step.to).mid(last.size()).contains(QDir::separator()))
            continue;
        last = folderOfPath(step.to);
        folders.insert(last);
    }
    return QStringList(folders.begin(), folders.end());
}

// The renames made durable, the journal marked finished, then removed.
void finishJournal(
    const QString &path, const Journal &journal, JournalLock &lock, FileWriteCalls &writes, JournaledRun &run)
{
    for (const QString &folder : foldersOf(journal)) {
        const int error = flushFolder(folder, writes);
        if (error != 0 && run.folderFlushError == 0)
            run.folderFlushError = error;
    }
    run.finishMark = markFinished(lock, writes);
    run.removal = { writes.remove(path) };
    if (run.removal)
        flushFolder(folderOfPath(QDir::fromNativeSeparators(path)), writes); // a finished journal may come back
    systemFileWriteCalls().remove(journalFoldersPath(path));
    lock.release();
}

} // namespace

QString journalFoldersPath(const QString &journal)
{
    return journal + QStringLiteral(".folders");
}

QString journalPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("rename.journal"));
}

namespace {

// A row may hold a relative path (from a save file made by hand): the journal
// names its files wherever the next start's working folder is.
QString absolute(const QString &path)
{
#ifndef Q_OS_WIN
    // The common case without a QFileInfo: a journal names thousands of paths.
    if (path.startsWith(QLatin1Char('/')))
        return path;
#endif
    return QFileInfo(path).isRelative() ? QDir::current().filePath(path) : path;
}

} // namespace

Journal journalOf(const RenamePlan &plan)
{
    Journal journal;
    journal.files.reserve(plan.outcomes.size());
    journal.steps.reserve(plan.stepCount());
    QVector<int> fileOf(plan.outcomes.size(), -1);
    for (int i = 0; i < plan.outcomes.size(); ++i) {
        const RenameOutcome &o = plan.outcomes.at(i);
        if (o.status != RenameStatus::Planned)
            continue;
        fileOf[i] = int(journal.files.size());
        journal.files.append({ o.id, absolute(o.finalPath), absolute(o.target), {}, o.size, o.modified });
    }
    for (const RenameGroup &group : plan.groups) {
        for (const RenameStep &step : group.steps) {
            const int file = step.request >= 0 && step.request < fileOf.size() ? fileOf.at(step.request) : -1;
            JournalFile &f = journal.files[file];
            QString from = absolute(step.from);
            QString to = absolute(step.to);
            if (to != f.target && !f.temporaries.contains(to))
                f.temporaries.append(to);
            journal.steps.append({ file, std::move(from), std::move(to) });
        }
    }
    return journal;
}

bool writeJournal(const QString &path, const Journal &journal)
{
    return bool(writeJournalLocked(path, journal, nullptr, true, systemFileWriteCalls()));
}

SettledJournalRemoval removeJournal(
    const QString &path, const Journal &journal, const QStringList &folders, FileWriteCalls &writes)
{
    SettledJournalRemoval done;
    for (const QString &folder : folders) {
        const int error = flushFolder(folder, writes);
        if (error != 0 && done.folderFlushError == 0)
            done.folderFlushError = error;
    }
    // Marked first, so that a journal that cannot be removed is not asked
    // about again, where the other answer would move the files once more.
    done.finishMark = writeFileSafely(
        path, encodeJournal(journal) + journalFinishedLine(), FolderSync::Now, FileAccess::Private, writes);
    done.removal = { writes.remove(path) };
    if (done.removal)
        flushFolder(folderOfPath(QDir::fromNativeSeparators(path)), writes);
    systemFileWriteCalls().remove(journalFoldersPath(path));
    return done;
}

JournaledRun runJournaledPlan(const RenamePlan &plan, RenameCalls &calls, const QString &path,
    const RenameWithoutJournal &withoutJournal, FileWriteCalls &writes, const MoveGate &goOn,
    const std::function<void()> &turn)
{
    JournaledRun run;
    if (path.isEmpty() || plan.stepCount() == 0) {
        run.performed = true;
        run.outcomes = performRenamePlan(plan, calls, goOn, turn);
        return run;
    }
    // A journal of many files takes a while to put together.
    Journal journal = withTurns(turn, [&plan] { return journalOf(plan); });
    JournalLock lock;
    bool placed = false;
    // The next start acts only on a journal no one else may have written: one
    // in a folder others can write would protect nothing.
    const QString folder = QFileInfo(path).absolutePath();
    const QString index = journalFoldersPath(path);
    if (QFileInfo(folder).isDir() && !isFolderTheUsersAlone(folder)) {
        run.journalWrite = WriteResult::folderNotPrivate();
    } else {
        // Beside the journal, flushed with it: should the journal be lost or
        // damaged, the next start still knows where to look for the run's
        // temporary names. Only cycles give a file a temporary name; a run
        // without one leaves none to look for.
        const bool givesTemporaryNames
            = std::any_of(plan.groups.cbegin(), plan.groups.cend(), [](const RenameGroup &g) { return g.cycle; });
        // The writes wait on the disk: the window keeps its turns meanwhile.
        run.journalWrite = withTurns(turn, [&] {
            if (givesTemporaryNames)
                writeFileSafely(index, encodeJournalFolders(plan.runId, foldersOf(journal)), FolderSync::ByCaller,
                    FileAccess::Private, systemFileWriteCalls());
            else
                systemFileWriteCalls().remove(index);
            const WriteResult written = writeJournalLocked(path, journal, &lock, true, writes, &placed);
            if (!placed)
                systemFileWriteCalls().remove(index);
            return written;
        });
    }
    if (!run.journalWrite && !withoutJournal(run.journalWrite)) {
        // A journal whose folder flush failed stands; its run never began.
        if (placed) {
            writes.remove(path);
            systemFileWriteCalls().remove(index);
        }
        return run;
    }
    run.performed = true;
    run.outcomes = performRenamePlan(plan, calls, goOn, turn);
    if (placed)
        withTurns(turn, [&] { finishJournal(path, journal, lock, writes, run); });
    // The journal of a million files takes a tenth of a second to free.
    withTurns(turn, [&journal] { const Journal freed = std::move(journal); });
    return run;
}

JournalAtStart readJournalAtStart(const QString &path, JournalLock &lock)
{
    using State = JournalAtStart::State;
    const StartupFile file(path, maxJournalBytes(), false);
    switch (file.status()) {
    case StartupFile::Status::Missing:
        return {};
    case StartupFile::Status::Read:
        break;
    case StartupFile::Status::FolderUnusable:
        return { State::FolderUnusable, std::nullopt, file.error() };
    case StartupFile::Status::Unreadable:
        return { State::Unreadable, std::nullopt, file.error() };
    case StartupFile::Status::TooLarge:
        return { State::Damaged, std::nullopt };
    case StartupFile::Status::NotRegular:
    case StartupFile::Status::Refused:
        return { State::Untrusted, std::nullopt };
    }
    // Locked by a run that is still going on (another window): not cut
    // short, and not to be touched.
    if (!lock.take(file.handle()))
        return { State::Busy, std::nullopt };
    // Whoever else may write it could steer the next start's moves.
    if (!file.isTheUsersAlone())
        return { State::Untrusted, std::nullopt };
    if (isFinishedJournal(file.bytes()))
        return { State::Finished, std::nullopt };
    std::optional<Journal> journal = decodeJournal(file.bytes());
    if (!journal)
        return { State::Damaged, std::nullopt };
    return { State::Intact, std::move(journal) };
}
