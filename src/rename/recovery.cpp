// Putting right a run cut short, from its journal, at the next start.
#include "rename/recovery.h"

#include "rename/journal.h"
#include "rename/journallock.h"
#include "rename/recovery.h"

#include "app/appstate.h"
#include "app/progress.h"
#include "app/userinterface.h"
#include "app/writefailure.h"
#include "io/nativepath.h"
#include "io/pathnames.h"
#include "io/safefile.h"
#include "io/startupfile.h"
#include "rename/renameplan.h"
#include "rename/renaming.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

const QString &recoveryTitle()
{
    static const QString title = QStringLiteral("復元できなかったファイル");
    return title;
}

const QString &notFoundReason()
{
    static const QString text = QStringLiteral("ファイルが見つかりません");
    return text;
}

// A journal whose files were not all settled is kept under this name (and
// numbered ones after it); every start tries it again.
const QString &unsettledSuffix()
{
    static const QString suffix = QStringLiteral(".unsettled");
    return suffix;
}

const QString &damagedSuffix()
{
    static const QString suffix = QStringLiteral(".damaged");
    return suffix;
}

QString setAside(const QString &path, RenameCalls &calls)
{
    for (int n = 1; n < 100; ++n) {
        const QString kept = path + damagedSuffix() + (n == 1 ? QString() : QString::number(n));
        const MoveResult moved = moveWithoutReplacing(calls, path, kept);
        if (moved) {
            // Its index goes with it: each later start looks where it says.
            moveWithoutReplacing(calls, journalFoldersPath(path), journalFoldersPath(kept));
            return kept;
        }
        if (moved.error != EEXIST)
            break;
    }
    return QString();
}

// Folders' entries as they are stored, each folder read once: on a
// case-insensitive volume a lookup finds a file under any spelling, a
// listing under the one it has.
class ListedNames {
public:
    explicit ListedNames(RenameCalls &calls)
        : m_calls(calls)
    {
    }

    bool holds(const QString &path) { return namesIn(folderOfPath(path)).contains(fileNameOf(path)); }

    /// Temporary names in folder, as the run or a recovery cut short may
    /// have left them.
    QStringList temporariesIn(const QString &folder)
    {
        QStringList found;
        for (const QString &name : namesIn(folder)) {
            if (name.startsWith(QLatin1String(".vemora-")))
                found << folder + name;
        }
        found.sort();
        return found;
    }

private:
    const QSet<QString> &namesIn(const QString &folder)
    {
        auto it = m_names.find(folder);
        if (it == m_names.end()) {
            const QStringList names = m_calls.entryNames(folder);
            it = m_names.insert(folder, QSet<QString>(names.begin(), names.end()));
        }
        return it.value();
    }

    RenameCalls &m_calls;
    QHash<QString, QSet<QString>> m_names;
};

// Where one file of the journal is now.
struct Whereabouts {
    QStringList held; // listed names that hold it
    QStringList names; // every name it may have, temporary ones included
    QString doubt; // why it cannot be settled; empty when it is found
};

// The file itself, as far as the journal can tell: its size and time where
// the journal keeps them.
bool sameContent(const JournalFile &f, const FileStatus &status)
{
    return !f.knowsContent() || (status.size == f.size && status.modified == f.modified);
}

// Each file is found by its identity under one of the names the run may have
// left it at; where the identity matches nowhere (a volume mounted again
// gets a new device number, FAT new inode numbers), by those names with the
// size and time of the journal, when only one file can be meant.
QVector<Whereabouts> locateFiles(const Journal &journal, RenameCalls &calls, ListedNames &listed)
{
    const int n = int(journal.files.size());
    QVector<Whereabouts> found(n);
    QVector<QVector<QPair<QString, FileStatus>>> present(n);
    QSet<QString> heldById;
    for (int i = 0; i < n; ++i) {
        const JournalFile &f = journal.files.at(i);
        Whereabouts &w = found[i];
        w.names = QStringList { f.source, f.target } + f.temporaries;
        w.names.removeDuplicates();
        QStringList candidates = w.names + listed.temporariesIn(folderOfPath(f.source));
        candidates.removeDuplicates();
        for (const QString &candidate : std::as_const(candidates)) {
            FileStatus status;
            if (listed.holds(candidate) && calls.status(candidate, &status) == 0)
                present[i].append({ candidate, status });
        }
        for (const auto &p : std::as_const(present[i])) {
            if (p.second.id == f.id && sameContent(f, p.second))
                w.held << p.first;
        }
        heldById += QSet<QString>(w.held.begin(), w.held.end());
    }

    QVector<QStringList> byName(n);
    QHash<QString, int> claims;
    for (int i = 0; i < n; ++i) {
        const JournalFile &f = journal.files.at(i);
        if (!found.at(i).held.isEmpty() || !f.knowsContent())
            continue;
        for (const auto &p : std::as_const(present[i])) {
            if (!heldById.contains(p.first) && sameContent(f, p.second)) {
                byName[i] << p.first;
                ++claims[p.first];
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        Whereabouts &w = found[i];
        const bool shared = std::any_of(
            byName.at(i).begin(), byName.at(i).end(), [&](const QString &name) { return claims.value(name) > 1; });
        if (shared)
            w.doubt = QStringLiteral("同じ大きさと日時のファイルがほかにもあり、どれか決められません");
        else if (!byName.at(i).isEmpty())
            w.held = byName.at(i);
        if (w.held.isEmpty() && w.doubt.isEmpty())
            w.doubt = notFoundReason();
        for (const QString &name : std::as_const(w.held)) {
            if (!w.names.contains(name))
                w.names << name;
        }
    }
    return found;
}

QString goalOf(const JournalFile &f, bool back)
{
    return back ? f.source : f.target;
}

// Who moves where for one answer, for the question's details.
QString movesFor(const Journal &journal, const QVector<Whereabouts> &found, bool back)
{
    QString text;
    for (int i = 0; i < journal.files.size(); ++i) {
        const Whereabouts &w = found.at(i);
        if (w.held.isEmpty())
            continue;
        const QString goal = goalOf(journal.files.at(i), back);
        const QString at = w.held.contains(goal) ? goal : w.held.first();
        if (at != goal)
            text += QStringLiteral("  %1 → %2\n")
                        .arg(QDir::toNativeSeparators(readablePath(at)), fileNameOf(readablePath(goal)));
    }
    return text.isEmpty() ? QStringLiteral("  （移動するファイルはありません）\n") : text;
}

QString recoveryDetails(const Journal &journal, const QVector<Whereabouts> &found)
{
    QString details = QStringLiteral("はい：変更前の名前に戻します\n") + movesFor(journal, found, true)
        + QStringLiteral("いいえ：変更後の名前にします\n") + movesFor(journal, found, false);
    QString unsettled;
    for (int i = 0; i < journal.files.size(); ++i) {
        if (!found.at(i).doubt.isEmpty())
            unsettled
                += QStringLiteral("  %1\n").arg(QDir::toNativeSeparators(readablePath(journal.files.at(i).source)));
    }
    if (!unsettled.isEmpty())
        details += QStringLiteral("どちらでも動かさないファイル\n") + unsettled;
    return details;
}

// What recovery does for one answer.
struct Resolution {
    QVector<RenameRequest> requests;
    QVector<int> fileOfRequest;
    QVector<QPair<QString, QString>> extras; // (name kept, second name of the same file that goes)
    QStringList kept; // second names left because they could not be proven such
};

const QString &twoNamesReason()
{
    static const QString text = QStringLiteral("同じファイルの二つの名前なのか確かめられません");
    return text;
}

// A file found under more than one name keeps one; the others go only where
// they are proven second entries of it, else the file is left as it is.
void resolveFile(int i, const JournalFile &f, Whereabouts &w, bool back, RenameCalls &calls, Resolution &r)
{
    const QString goal = goalOf(f, back);
    const QString keep = w.held.contains(goal) ? goal : w.held.first();
    QVector<QPair<QString, QString>> extras;
    for (const QString &other : std::as_const(w.held)) {
        if (other == keep)
            continue;
        if (!provenSecondEntry(calls, keep, other)) {
            w.doubt = twoNamesReason();
            return;
        }
        extras.append({ keep, other });
    }
    r.extras += extras;
    r.requests.append({ keep, fileNameOf(goal) });
    r.fileOfRequest.append(i);
}

// Rows that were hard links of one file share its identity: any of their
// names may be any of them, and two names are no sign of a cut move. Once
// every row has a name, names left over are second entries a move cut
// between its link and its unlink left.
void resolveSharedFiles(const QVector<int> &group, const Journal &journal, QVector<Whereabouts> &found, bool back,
    RenameCalls &calls, Resolution &r)
{
    QStringList held;
    QSet<QString> goals;
    for (int m : group) {
        for (const QString &h : std::as_const(found.at(m).held)) {
            if (!held.contains(h))
                held << h;
        }
        goals.insert(goalOf(journal.files.at(m), back));
    }
    QStringList used;
    for (int m : group) {
        const QString goal = goalOf(journal.files.at(m), back);
        QString at;
        if (held.contains(goal) && !used.contains(goal)) {
            at = goal;
        } else {
            for (const QString &h : std::as_const(held)) {
                if (!used.contains(h) && !goals.contains(h) && folderOfPath(h) == folderOfPath(goal)) {
                    at = h;
                    break;
                }
            }
        }
        if (at.isEmpty()) {
            found[m].doubt = notFoundReason();
            continue;
        }
        found[m].doubt.clear();
        used << at;
        r.requests.append({ at, fileNameOf(goal) });
        r.fileOfRequest.append(m);
    }
    if (used.size() != group.size())
        return;
    for (const QString &extra : std::as_const(held)) {
        if (used.contains(extra))
            continue;
        if (provenSecondEntry(calls, used.first(), extra))
            r.extras.append({ used.first(), extra });
        else
            r.kept << extra;
    }
}

Resolution resolveMoves(const Journal &journal, QVector<Whereabouts> &found, bool back, RenameCalls &calls)
{
    QHash<QPair<quint64, quint64>, QVector<int>> sharing;
    for (int i = 0; i < journal.files.size(); ++i) {
        const FileId &id = journal.files.at(i).id;
        sharing[qMakePair(id.device, id.inode)].append(i);
    }
    Resolution r;
    QSet<QPair<quint64, quint64>> resolvedGroups;
    for (int i = 0; i < journal.files.size(); ++i) {
        const JournalFile &f = journal.files.at(i);
        const QPair<quint64, quint64> key(f.id.device, f.id.inode);
        const QVector<int> &group = sharing.value(key);
        if (group.size() > 1) {
            if (!resolvedGroups.contains(key))
                resolveSharedFiles(group, journal, found, back, calls, r);
            resolvedGroups.insert(key);
            continue;
        }
        if (found.at(i).doubt.isEmpty())
            resolveFile(i, f, found[i], back, calls, r);
    }
    return r;
}

// The proof is made again right before each name goes: the listing it
// rests on was read before the question. A name that stays although it
// should have gone is a report line.
void dropSecondNames(const Resolution &r, RenameCalls &calls, QStringList &kept, QString &staying)
{
    for (const auto &extra : r.extras) {
        if (!provenSecondEntry(calls, extra.first, extra.second)) {
            kept << extra.second;
            continue;
        }
        const int error = calls.unlink(extra.second);
        if (error != 0 && error != ENOENT)
            staying += QStringLiteral("%1（同じファイルのもう一つの名前ですが、削除できませんでした：%2）\r\n")
                           .arg(readablePath(extra.second), renameErrorText(error));
    }
}

// A file left unsettled: the reason, where it is when that is known, and
// every name it may have.
struct Unsettled {
    int file;
    QString reason;
    QString at;
    QStringList names;
};

QString reportLine(const JournalFile &f, const Unsettled &u)
{
    if (!u.at.isEmpty())
        return QStringLiteral("%1（%2）\r\n").arg(readablePath(u.at), u.reason);
    QStringList others;
    for (const QString &name : u.names) {
        if (name != f.source)
            others << QDir::toNativeSeparators(readablePath(name));
    }
    const QString where = others.isEmpty()
        ? QString()
        : QStringLiteral("。ほかの名前になっていることがあります：%1").arg(others.join(QStringLiteral("、")));
    return QStringLiteral("%1（%2%3）\r\n").arg(readablePath(f.source), u.reason, where);
}

// The unsettled files, under every name they may have, for the next start.
Journal unsettledJournal(const Journal &journal, const QVector<Unsettled> &unsettled)
{
    Journal rest;
    for (const Unsettled &u : unsettled) {
        JournalFile f = journal.files.at(u.file);
        for (const QString &name : u.names) {
            if (name != f.source && name != f.target && !f.temporaries.contains(name))
                f.temporaries << name;
        }
        rest.files.append(f);
    }
    return rest;
}

QString freeUnsettledPath(const QString &journal, RenameCalls &calls)
{
    for (int n = 1; n < 1000; ++n) {
        const QString path = journal + unsettledSuffix() + (n == 1 ? QString() : QString::number(n));
        if (calls.lstat(path, nullptr) == ENOENT)
            return path;
    }
    return QString();
}

// The files were moved as the user answered; should the journal stay, the
// next start must not offer to move them back.
void reportSettledRemoval(AppState &app, const QString &path, const SettledJournalRemoval &done)
{
    reportFolderFlushFailure(app, done.folderFlushError);
    reportWriteFailure(app, QStringLiteral("前回の名前の変更の記録ファイルを削除できませんでした。"), path,
        done.removal,
        done.finishMark
            ? QStringLiteral(
                "記録には片付いたことを書き込んだので、次に起動したときに同じことを尋ねることはありません。")
            : QStringLiteral(
                "次に起動したときに同じことを尋ねられたら、今回と同じ答えを選ぶと名前はこのままになります。"));
}

// The journal goes only when every file is settled; else what is left is
// kept where the next start finds it (replacing a set-aside journal that
// was tried again), and the report names each file under all its names.
void settleJournal(AppState &app, RenameCalls &calls, const QString &path, const Journal &journal,
    const QVector<Unsettled> &unsettled, const QStringList &kept, const QString &staying, const QStringList &folders)
{
    if (!unsettled.isEmpty()) {
        const bool setAsideBefore = path.contains(unsettledSuffix());
        const QString keptAt = setAsideBefore ? path : freeUnsettledPath(path, calls);
        if (keptAt.isEmpty() || !writeJournal(keptAt, unsettledJournal(journal, unsettled))) {
            // The journal stays as it is: all of it is tried again.
            app.ui->showWarning(
                QStringLiteral("前回の名前の変更の記録を残せませんでした。\n%1").arg(QDir::toNativeSeparators(path)),
                QStringLiteral("Vemora"));
        } else if (!setAsideBefore) {
            reportSettledRemoval(app, path, removeJournal(path, journal, folders, app.fileWrites()));
        }
    } else {
        reportSettledRemoval(app, path, removeJournal(path, journal, folders, app.fileWrites()));
    }
    QString lines;
    for (const Unsettled &u : unsettled)
        lines += reportLine(journal.files.at(u.file), u);
    for (const QString &name : kept)
        lines += QStringLiteral("%1（%2）\r\n").arg(readablePath(name), twoNamesReason());
    lines += staying;
    if (!lines.isEmpty())
        app.ui->showFileReport(recoveryTitle(), QStringLiteral("以下のファイルは元に戻せませんでした"), lines);
}

// Moves what the answer asks, then settles the journal. False when the user
// cancelled: the journal stays.
bool actOnJournal(AppState &app, RenameCalls &calls, const QString &path, const Journal &journal, bool askAlways)
{
    ListedNames listed(calls);
    QVector<Whereabouts> found = locateFiles(journal, calls, listed);
    const bool anyFound
        = std::any_of(found.begin(), found.end(), [](const Whereabouts &w) { return !w.held.isEmpty(); });
    if (!askAlways && !anyFound)
        return true; // tried again, and still nothing there to move
    const Answer answer = app.ui->askYesNoCancelWithDetails(
        QStringLiteral("前回の名前の変更は途中で中断されました。\r\n変更前の名前に戻しますか？"),
        QStringLiteral("Vemora"), recoveryDetails(journal, found));
    if (answer == Answer::Cancel)
        return false;

    const Resolution r = resolveMoves(journal, found, answer == Answer::Yes, calls);
    QStringList kept = r.kept;
    QString staying;
    dropSecondNames(r, calls, kept, staying);
    const QVector<RenameOutcome> outcomes = [&] {
        // Settling goes to its end: stopping half-way would leave another run
        // to settle. The plan looks up every file, the window painting.
        const QString settling = QStringLiteral("前回の名前の変更を整理しています");
        std::optional<ProgressTask> planning;
        planning.emplace(app, settling, r.requests.size());
        const RenamePlan plan = planRenames(r.requests, calls, [&planning](int done) { planning->advance(done); });
        ProgressTask task(app, settling, plan.stepCount());
        planning.reset();
        return performRenamePlan(plan, calls, [&task](int movesDone) {
            task.advance(movesDone);
            return true;
        });
    }();

    QVector<Unsettled> unsettled;
    QVector<bool> moved(journal.files.size(), false);
    for (int k = 0; k < outcomes.size(); ++k) {
        const RenameOutcome &o = outcomes.at(k);
        const int file = r.fileOfRequest.at(k);
        moved[file] = true;
        if (o.status == RenameStatus::Done || o.status == RenameStatus::Unchanged)
            continue;
        QStringList names = found.at(file).names;
        if (!names.contains(o.finalPath))
            names << o.finalPath;
        if (o.status == RenameStatus::Missing)
            unsettled.append({ file, notFoundReason(), QString(), names });
        else
            unsettled.append({ file, o.reason, o.finalPath, names });
    }
    QSet<QString> folders;
    for (int i = 0; i < journal.files.size(); ++i) {
        folders.insert(folderOfPath(journal.files.at(i).source));
        if (!moved.at(i))
            unsettled.append({ i, found.at(i).doubt.isEmpty() ? notFoundReason() : found.at(i).doubt, QString(),
                found.at(i).names });
    }
    std::sort(
        unsettled.begin(), unsettled.end(), [](const Unsettled &a, const Unsettled &b) { return a.file < b.file; });
    settleJournal(app, calls, path, journal, unsettled, kept, staying, QStringList(folders.begin(), folders.end()));
    return true;
}

// Never acted on; set aside for the user, so that it neither blocks the next
// run nor is asked about again.
bool setAsideDamaged(AppState &app, RenameCalls &calls, const QString &path)
{
    const QString kept = setAside(path, calls);
    app.ui->showWarning(QStringLiteral("前回の名前の変更の記録が壊れているため、元に戻せません。\n%1")
                            .arg(QDir::toNativeSeparators(kept.isEmpty() ? path : kept)),
        QStringLiteral("Vemora"));
    return !kept.isEmpty();
}

// The data folder is not there to be used: no run can have left a journal
// in it, and none can write one until it is put right.
void warnUnusableDataFolder(AppState &app, int error)
{
    app.ui->showWarning(
        QStringLiteral("Vemoraのデータフォルダを使えません。\n%1\n（%2）\n"
                       "フォルダがあるか、途中の名前がファイルでないか、読み書きの権限があるかを確かめてください。"
                       "それまでは、名前の変更の前に、記録なしで変更するかどうかを尋ねます。")
            .arg(QDir::toNativeSeparators(app.dataDir), WriteResult { error }.errorText()),
        QStringLiteral("Vemora"));
}

// A journal that may well be intact is never set aside for one failed read:
// it stays where it is and is read again.
void warnUnreadableJournal(AppState &app, const QString &path, int error, bool beforeRun)
{
    QString text
        = QStringLiteral("前回の名前の変更の記録を読めませんでした。\n%1\n（%2）\n"
                         "記録はそのまま残してあり、次に起動したときと、次に名前を変更する前に、もう一度読みます。")
              .arg(QDir::toNativeSeparators(path), WriteResult { error }.errorText());
    if (beforeRun)
        text += QStringLiteral("\nファイル名は変更していません。");
    app.ui->showWarning(text, QStringLiteral("Vemora"));
}

// The journals kept with unsettled files: the name and a number, nothing
// after it (a ".new" being written, a ".damaged" set aside).
QStringList setAsideJournals(const QString &dataDir)
{
    const QString stem = fileNameOf(journalPath(dataDir)) + unsettledSuffix();
    QStringList paths;
    for (const QString &name :
        QDir(dataDir).entryList({ stem + QLatin1Char('*') }, QDir::Files | QDir::Hidden, QDir::Name)) {
        const QStringView number = QStringView(name).mid(stem.size());
        if (std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); }))
            paths << QDir(dataDir).filePath(name);
    }
    return paths;
}

// A finished run's journal that could not be removed then: it goes now,
// quietly; should that fail again, the next run's journal replaces it.
void removeFinished(const QString &path, RenameCalls &calls)
{
    if (calls.unlink(path) == 0)
        syncFolderOf(path);
    calls.unlink(journalFoldersPath(path));
}

// The journals set aside as damaged or not to be trusted: the name and a
// number, nothing after it.
QStringList damagedJournals(const QString &dataDir)
{
    // The last run's journal, or one kept with unsettled files, set aside.
    const QString stem = QRegularExpression::escape(fileNameOf(journalPath(dataDir)));
    static const QString pattern = QStringLiteral("^%1(%2[0-9]*)?%3[0-9]*$");
    const QRegularExpression setAsideName(
        pattern.arg(stem, QRegularExpression::escape(unsettledSuffix()), QRegularExpression::escape(damagedSuffix())));
    QStringList paths;
    for (const QString &name : QDir(dataDir).entryList({ fileNameOf(journalPath(dataDir)) + QLatin1Char('*') },
             QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name)) {
        if (setAsideName.match(name).hasMatch())
            paths << QDir(dataDir).filePath(name);
    }
    return paths;
}

// A file under the program's temporary name, and its old path where a
// journal tells it.
struct StrandedFile {
    QString path;
    QString oldPath;
};

// What the set-aside journals tell of where their runs left files: the
// folders each names as far as it can be read, else those its index kept.
// Old names come only from a journal that is the user's alone.
QVector<StrandedFile> findStrandedFiles(const QString &dataDir, RenameCalls &calls)
{
    QStringList folders;
    QHash<QString, QString> sourceOf;
    for (const QString &journal : damagedJournals(dataDir)) {
        const StartupFile file(journal, maxJournalBytes(), false);
        if (file.isRead()) {
            SalvagedJournal salvaged = salvageJournal(file.bytes());
            folders += salvaged.folders;
            if (file.isTheUsersAlone()) {
                for (auto it = salvaged.sourceOfTemporary.constBegin(); it != salvaged.sourceOfTemporary.constEnd();
                     ++it)
                    sourceOf.insert(it.key(), it.value());
            }
        }
        const StartupFile index(journalFoldersPath(journal), maxJournalBytes(), false);
        if (index.isRead())
            folders += decodeJournalFolders(index.bytes());
    }
    folders.removeDuplicates();
    QVector<StrandedFile> found;
    for (const QString &folder : std::as_const(folders)) {
        QStringList names = calls.entryNames(folder);
        names.sort();
        for (const QString &name : std::as_const(names)) {
            if (!isTemporaryName(name))
                continue;
            const QString path = folder + name;
            // A run renames within a folder: an old path elsewhere is no
            // file's old name but a damaged line.
            QString oldPath = sourceOf.value(path);
            if (folderOfPath(oldPath) != folder)
                oldPath.clear();
            found.append({ path, oldPath });
        }
    }
    return found;
}

QString strandedLine(const StrandedFile &f, const QString &why)
{
    return QStringLiteral("%1（%2）\r\n").arg(QDir::toNativeSeparators(readablePath(f.path)), why);
}

const QString &unknownOldName()
{
    static const QString text = QStringLiteral("元の名前は記録に残っていません");
    return text;
}

// No file stays under a name the user is not shown: each one found is
// listed with its folder, and is given its old name where a journal tells
// it, or its folder is shown. Asked again at every start while any is left.
void offerStrandedFiles(AppState &app, RenameCalls &calls)
{
    const QVector<StrandedFile> found = findStrandedFiles(app.dataDir, calls);
    if (found.isEmpty())
        return;
    QString details;
    for (const StrandedFile &f : found) {
        const QString at = QDir::toNativeSeparators(readablePath(f.path));
        details += f.oldPath.isEmpty() ? QStringLiteral("  %1（%2）\n").arg(at, unknownOldName())
                                       : QStringLiteral("  %1 → %2\n").arg(at, fileNameOf(readablePath(f.oldPath)));
    }
    const Answer answer = app.ui->askYesNoCancelWithDetails(
        QStringLiteral("前回までの名前の変更で、一時的な名前（.vemora-…）のまま残っているファイルが%1個あります。\r\n"
                       "元の名前に戻しますか？\r\n"
                       "（いいえ：ファイルのあるフォルダを開きます。キャンセル：次に起動したときにもう一度尋ねます）")
            .arg(found.size()),
        QStringLiteral("Vemora"), details);
    if (answer == Answer::Cancel)
        return;
    QString lines;
    QStringList shownFolders;
    for (const StrandedFile &f : found) {
        if (answer == Answer::No || f.oldPath.isEmpty()) {
            lines += strandedLine(f,
                f.oldPath.isEmpty() ? unknownOldName()
                                    : QStringLiteral("元の名前：%1").arg(fileNameOf(readablePath(f.oldPath))));
            if (!shownFolders.contains(folderOfPath(f.path)))
                shownFolders << folderOfPath(f.path);
            continue;
        }
        const MoveResult moved = moveWithoutReplacing(calls, f.path, f.oldPath);
        if (!moved) {
            lines += strandedLine(f,
                QStringLiteral("%1に戻せませんでした：%2")
                    .arg(fileNameOf(readablePath(f.oldPath)),
                        moved.kind == MoveResult::Kind::LeftUnderBothNames ? twoNamesReason()
                                                                           : renameErrorText(moved.error)));
            if (!shownFolders.contains(folderOfPath(f.path)))
                shownFolders << folderOfPath(f.path);
        } else {
            syncFolderOf(f.oldPath);
        }
    }
    if (!lines.isEmpty())
        app.ui->showFileReport(
            QStringLiteral("一時的な名前のファイル"), QStringLiteral("以下のファイルは一時的な名前のままです"), lines);
    if (answer == Answer::No) {
        for (const QString &folder : std::as_const(shownFolders))
            app.ui->showFolder(folder);
    }
}

void retrySetAsideJournals(AppState &app, RenameCalls &calls, const QStringList &paths)
{
    for (const QString &path : paths) {
        JournalLock lock;
        const JournalAtStart found = readJournalAtStart(path, lock);
        switch (found.state) {
        case JournalAtStart::State::None:
        case JournalAtStart::State::Busy:
        case JournalAtStart::State::FolderUnusable:
            continue;
        case JournalAtStart::State::Unreadable:
            warnUnreadableJournal(app, path, found.error, false);
            continue;
        case JournalAtStart::State::Finished:
            removeFinished(path, calls);
            continue;
        case JournalAtStart::State::Untrusted:
        case JournalAtStart::State::Damaged:
            setAsideDamaged(app, calls, path);
            continue;
        case JournalAtStart::State::Intact:
            if (!actOnJournal(app, calls, path, *found.journal, false))
                return;
            continue;
        }
    }
}

} // namespace

namespace {

// The last run's journal, at start or before a run: what each state asks.
LastRunJournal settleLastRun(AppState &app, RenameCalls &calls, bool beforeRun)
{
    const auto settledIf = [](bool settled) { return settled ? LastRunJournal::Settled : LastRunJournal::Kept; };
    if (app.dataDir.isEmpty())
        return LastRunJournal::Settled;
    const QString path = journalPath(app.dataDir);
    JournalLock lock;
    const JournalAtStart found = readJournalAtStart(path, lock);
    switch (found.state) {
    case JournalAtStart::State::None:
        return LastRunJournal::Settled;
    case JournalAtStart::State::FolderUnusable:
        // Before a run the question about going on without a journal says
        // why; at start the user hears of it at once.
        if (!beforeRun && app.ui)
            warnUnusableDataFolder(app, found.error);
        return LastRunJournal::NoDataFolder;
    case JournalAtStart::State::Unreadable:
        if (app.ui)
            warnUnreadableJournal(app, path, found.error, beforeRun);
        return LastRunJournal::Unreadable;
    case JournalAtStart::State::Busy:
        return LastRunJournal::Busy;
    case JournalAtStart::State::Finished:
        removeFinished(path, calls);
        return LastRunJournal::Settled;
    case JournalAtStart::State::Untrusted:
    case JournalAtStart::State::Damaged:
        return settledIf(app.ui && setAsideDamaged(app, calls, path));
    case JournalAtStart::State::Intact:
        break;
    }
    return settledIf(app.ui && actOnJournal(app, calls, path, *found.journal, true));
}

} // namespace

LastRunJournal recoverLastRun(AppState &app, RenameCalls &calls)
{
    return settleLastRun(app, calls, true);
}

bool recoverInterruptedRenames(AppState &app)
{
    RenameCalls &calls = renameCallsOf(app);
    // Backups cut short while they were written.
    if (!app.dataDir.isEmpty())
        removeInterruptedWrites(QDir(app.dataDir).filePath(QStringLiteral("Backup.vmr")));
    // Those set aside before this start: one kept just now was asked about.
    const QStringList setAside = app.dataDir.isEmpty() ? QStringList() : setAsideJournals(app.dataDir);
    const LastRunJournal last = settleLastRun(app, calls, false);
    if (last == LastRunJournal::Settled && app.ui) {
        retrySetAsideJournals(app, calls, setAside);
        offerStrandedFiles(app, calls);
    }
    return last == LastRunJournal::Settled || last == LastRunJournal::NoDataFolder;
}
