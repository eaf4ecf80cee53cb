#include "rename/renameplan.h"

#include "io/nativepath.h"
#include "io/pathnames.h"
#include "io/withturns.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

namespace {

int encodedNameLength(const QString &name)
{
#ifdef Q_OS_WIN
    return name.size();
#else
    // File names are UTF-8 here; counted without making the bytes, except
    // where a surrogate leaves the encoder's choice to it.
    int bytes = 0;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (c.isSurrogate())
            return int(nativeFromPath(name).size());
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    }
    return bytes;
#endif
}

QString invalidNameReason(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("新しい名前が正しくありません");
    for (QChar c : name) {
        if (isPathSeparator(c))
            return QStringLiteral("新しい名前に「%1」は使えません").arg(c);
        // Line breaks and other control characters reach a name through a
        // paste into the edit box; the system would take them into the name.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("新しい名前が正しくありません");
    }
    if (encodedNameLength(name) > 255)
        return QStringLiteral("新しい名前が長すぎます");
    return QString();
}

const QString &heldReason()
{
    static const QString text = QStringLiteral("同じ名前のファイルが既にあります");
    return text;
}

// A folder's names as one listing showed them, for the requests in it.
struct FolderListing {
    static constexpr int worthListing = 32; // requests in one folder
    static constexpr int entriesPerRequest = 8; // a longer listing costs more than the lookups
    static constexpr int worthTurns = 4096; // requests

    explicit FolderListing(std::optional<FolderNames> entries, bool forFreeNames = true)
    {
        if (!entries)
            return;
        names = std::move(entries->names);
        // Every listing that worked holds "."; the folder's own entry.
        complete = names.contains(QStringLiteral("."));
        if (!complete)
            return;
        exact = entries->exactNames;
        usable = forFreeNames;
    }

    /// True when no entry spells name even loosely. Windows maps further
    /// names onto existing ones (trailing dots and spaces, device names,
    /// short names): there every name is looked up.
    bool surelyFree(const QString &name)
    {
#ifdef Q_OS_WIN
        Q_UNUSED(name)
        return false;
#else
        if (!usable)
            return false;
        if (exact)
            return !names.contains(name);
        if (name.contains(QLatin1Char('~')))
            return false;
        if (loose.isEmpty()) {
            loose.reserve(names.size());
            for (const QString &entry : std::as_const(names))
                loose.insert(looseNameKey(entry));
        }
        return !loose.contains(looseNameKey(name));
#endif
    }

    QSet<QString> names;
    QSet<QString> loose;
    bool exact = false;
    bool complete = false;
    bool usable = false;
};

QString freeTemporaryName(const QString &folder, const QString &runId, RenameCalls &calls, QSet<QString> &taken)
{
    for (;;) {
        const QString candidate = folder
            + QStringLiteral(".vemora-%1-%2")
                  .arg(runId)
                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (taken.contains(candidate))
            continue;
        const int error = calls.lstat(candidate, nullptr);
        if (error == ENOENT) {
            taken.insert(candidate);
            return candidate;
        }
        if (error != 0)
            return QString(); // the folder cannot be examined: leave the cycle unplanned
    }
}

bool isHexDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

const QLatin1String temporaryPrefix(".vemora-");

} // namespace

int RenamePlan::stepCount() const
{
    int n = 0;
    for (const RenameGroup &g : groups)
        n += int(g.steps.size());
    return n;
}

bool isTemporaryName(const QString &name)
{
    if (!name.startsWith(temporaryPrefix))
        return false;
    const QStringView rest = QStringView(name).mid(temporaryPrefix.size());
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return isHexDigits(rest);
    return isHexDigits(rest.left(dash)) && isHexDigits(rest.mid(dash + 1));
}

QString renameErrorText(int error)
{
    switch (error) {
    case EEXIST:
    case ENOTEMPTY:
        return heldReason();
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが拒否されました");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("ディスクの空きが足りません");
    case EROFS:
        return QStringLiteral("書き込みできない場所です");
    case ENAMETOOLONG:
        return QStringLiteral("新しい名前が長すぎます");
    case EINVAL:
    case EILSEQ:
        return QStringLiteral("新しい名前が正しくありません");
    case EBUSY:
        return QStringLiteral("ファイルが使用中です");
    case ENOENT:
        return QStringLiteral("ファイルが見つかりません");
    case ESTALE:
        return QStringLiteral("ファイルかフォルダが別のものに変わっています");
    default:
        break;
    }
    // Rarer reasons keep the system's number after the text, for whoever
    // looks further.
    QString text;
    switch (error) {
    case EXDEV:
        text = QStringLiteral("別のドライブやマウントをまたいで名前を変更することはできません");
        break;
    case EIO:
        text = QStringLiteral("ディスクの読み書きでエラーが起きました");
        break;
    case ENOTDIR:
        text = QStringLiteral("フォルダであるはずのところがファイルです");
        break;
    case EISDIR:
        text = QStringLiteral("同じ名前のフォルダがあります");
        break;
    case ELOOP:
        text = QStringLiteral("シンボリックリンクがたどり切れないほど続いています");
        break;
    case EMLINK:
        text = QStringLiteral("これ以上リンクを作れません");
        break;
    case ETXTBSY:
        text = QStringLiteral("実行中のプログラムのファイルです");
        break;
    case ENOMEM:
        text = QStringLiteral("メモリが足りません");
        break;
    case EMFILE:
    case ENFILE:
        text = QStringLiteral("同時に開けるファイルの数を超えました");
        break;
    case EAGAIN:
    case EINTR:
        text = QStringLiteral("一時的に処理できませんでした。もう一度実行してください");
        break;
    case ETIMEDOUT:
        text = QStringLiteral("ネットワーク上のフォルダからの応答がありません");
        break;
    case ENOTCONN:
#ifdef ECONNABORTED
    case ECONNABORTED:
#endif
#ifdef EHOSTDOWN
    case EHOSTDOWN:
#endif
        text = QStringLiteral("フォルダのあるドライブとの接続が切れています");
        break;
    case ENODEV:
    case ENXIO:
        text = QStringLiteral("ドライブが見つかりません");
        break;
    case EFBIG:
    case EOVERFLOW:
        text = QStringLiteral("ファイルが大きすぎます");
        break;
    case ENOSYS:
    case EOPNOTSUPP:
#if defined(ENOTSUP) && ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
        text = QStringLiteral("このドライブでは名前を変更できません");
        break;
    case EBADF:
    case EFAULT:
        text = QStringLiteral("プログラム内部のエラーです");
        break;
    default:
        text = QStringLiteral("名前を変更できませんでした");
        break;
    }
    return QStringLiteral("%1（エラー %2）").arg(text).arg(error);
}

namespace {

// The planning of one run, step by step; every step leaves its refusals in
// plan.outcomes and the next looks only at what is still planned.
struct RenamePlanner {
    RenamePlanner(const QVector<RenameRequest> &toPlan, RenameCalls &callsToUse, const PlanProgress &progressTo)
        : requests(toPlan)
        , calls(callsToUse)
        , progress(progressTo)
        , n(int(toPlan.size()))
        , out(plan.outcomes)
    {
        // A million outcomes are a tenth of a second of fresh memory.
        out.reserve(n);
        for (int i = 0; i < n; ++i) {
            passing(i, 0);
            out.emplaceBack();
        }
    }

    const QVector<RenameRequest> &requests;
    RenameCalls &calls;
    const PlanProgress &progress;
    const int n;
    RenamePlan plan;
    QVector<RenameOutcome> &out;

    // Requests by folder: folderOf[i] indexes folders, names[i] is the
    // source's name in it, requestsIn counts each folder's requests.
    QVector<int> folderOf;
    QVector<QStringView> names; // into the requests' sources
    QStringList folders;
    QVector<int> requestsIn;
    std::vector<std::optional<FolderListing>> listings;
    // Real folders behind the spellings, and the names planned in each.
    QVector<int> realFolderOf;
    QHash<QString, int> realFolderIds;
    std::vector<QSet<QStringView>> entriesIn;
    // Who each folder is when planned: every move checks it again.
    QVector<std::optional<FileId>> folderIds;
    // Planned sources by folder and name.
    QHash<std::pair<int, QStringView>, int> bySource;
    // next[i]: the request whose file sits at i's target and has to move
    // first; i itself for a name that only an alias of its own name holds
    // (a case-only rename on a case-insensitive file system); -1 when free.
    std::vector<int> next;
    std::vector<int> prev;
    std::vector<bool> grouped;
    QSet<QString> temporaries;

    // Every pass over the requests tells how far it is, now and then.
    void passing(int i, int done)
    {
        if (progress && (i & 63) == 0)
            progress(done);
    }

    void refuse(int i, const QString &reason, RenameRefusal kind = RenameRefusal::Other)
    {
        out[i].status = RenameStatus::Refused;
        out[i].reason = reason;
        out[i].refusal = kind;
    }

    void groupByFolder();
    FolderListing &listingOf(int id);
    QSet<QStringView> &entriesOfRealFolder(int id);
    bool folderIdOf(int id, const QString &source, FileId *folder);
    void checkEachRequest();
    void checkRequest(int i);
    void refuseSharedTargets();
    bool foldsCase(int i);
    void findHolders();
    void findHolder(int i);
    void keepNamesOfUnmovableHolders();
    QString temporaryFor(int k)
    {
        return freeTemporaryName(folderOfPath(requests.at(k).source), plan.runId, calls, temporaries);
    }
    void refuseAll(const QVector<int> &ks)
    {
        for (int k : ks)
            refuse(k, QStringLiteral("一時的な名前を作れませんでした"));
    }
    void groupChains();
    void groupCycles();
};

// Looking up a name costs as much as reading several entries of its
// folder: where many requests share a folder, one listing shows which
// targets are free; only the rest is looked up. The no-replace
// move stays the final guard against a file that appears meanwhile.
// Rows of one folder mostly come together: a request whose folder is its
// predecessor's shares it without a lookup.
void RenamePlanner::groupByFolder()
{
    folderOf.resize(n);
    names.resize(n);
    QHash<QString, int> folderIndex;
    for (int i = 0; i < n; ++i) {
        passing(i, 0);
        const QString &source = requests.at(i).source;
        const int cut = lastPathSeparator(source) + 1;
        int id = i > 0 ? folderOf.at(i - 1) : -1;
        if (id < 0 || folders.at(id).size() != cut || !source.startsWith(folders.at(id))) {
            const QString folder = source.left(cut);
            id = folderIndex.value(folder, -1);
            if (id < 0) {
                id = int(folders.size());
                folderIndex.insert(folder, id);
                folders.append(folder);
                requestsIn.append(0);
            }
        }
        folderOf[i] = id;
        ++requestsIn[id];
        names[i] = QStringView(source).mid(cut);
    }
    listings.resize(size_t(folders.size()));
    realFolderOf.fill(-1, folders.size());
    folderIds.resize(folders.size());
}

FolderListing &RenamePlanner::listingOf(int id)
{
    std::optional<FolderListing> &listed = listings[size_t(id)];
    if (!listed) {
        const int count = requestsIn.at(id);
        if (count < FolderListing::worthListing)
            return listed.emplace(std::nullopt);
        // Tens of thousands of names take a while to read: on a thread, with
        // the window's turns meanwhile.
        const std::function<void()> turn = [this] { progress(n); };
        listed.emplace(withTurns(count >= FolderListing::worthTurns && progress ? turn : nullptr, [&] {
            return FolderListing(calls.entryNamesUpTo(folders.at(id), FolderListing::entriesPerRequest * count));
        }));
    }
    return *listed;
}

// One file may be listed twice under two spellings of its folder (".//",
// "x/../", a symlinked folder): entries are told apart by the folder they
// really are in and their name there.
QSet<QStringView> &RenamePlanner::entriesOfRealFolder(int id)
{
    int &real = realFolderOf[id];
    if (real < 0) {
        const QString &folder = folders.at(id);
        const QString canonical = QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).canonicalFilePath();
        const QString key = canonical.isEmpty() ? folder : canonical;
        real = realFolderIds.value(key, -1);
        if (real < 0) {
            real = int(entriesIn.size());
            realFolderIds.insert(key, real);
            entriesIn.emplace_back();
            entriesIn.back().reserve(requestsIn.at(id));
        }
    }
    return entriesIn[size_t(real)];
}

bool RenamePlanner::folderIdOf(int id, const QString &source, FileId *folder)
{
    std::optional<FileId> &known = folderIds[id];
    if (!known) {
        FileId found;
        if (folderIdentity(calls, source, &found) != 0)
            return false;
        known = found;
    }
    *folder = *known;
    return true;
}

// Each request on its own: the name, the source.
void RenamePlanner::checkEachRequest()
{
    for (int i = 0; i < n; ++i) {
        passing(i, i);
        checkRequest(i);
    }
}

void RenamePlanner::checkRequest(int i)
{
    const RenameRequest &r = requests.at(i);
    RenameOutcome &o = out[i];
    o.finalPath = r.source;
    o.target = folders.at(folderOf.at(i)) + r.newName;
    const QString invalid = invalidNameReason(r.newName);
    if (!invalid.isEmpty()) {
        o.target = r.source;
        refuse(i, invalid, RenameRefusal::InvalidName);
        return;
    }
    if (o.target == r.source) {
        o.status = RenameStatus::Unchanged;
        return;
    }
    // The one lookup of the file before its move: the journal keeps what it
    // finds, to know the file again should its identity change.
    FileStatus found;
    const int error = calls.status(r.source, &found);
    o.id = found.id;
    o.size = found.size;
    o.modified = found.modified;
    if (error == ENOENT || error == ENOTDIR) {
        o.status = RenameStatus::Missing;
        return;
    }
    if (error != 0) {
        refuse(i, renameErrorText(error));
        return;
    }
    if (!folderIdOf(folderOf.at(i), r.source, &o.folder)) {
        refuse(i, renameErrorText(ENOENT));
        return;
    }
    QSet<QStringView> &entries = entriesOfRealFolder(folderOf.at(i));
    const qsizetype distinct = entries.size();
    entries.insert(names.at(i));
    if (entries.size() == distinct) {
        refuse(i, QStringLiteral("同じファイルが前の行にもあります"), RenameRefusal::SameFile);
        return;
    }
    o.status = RenameStatus::Planned;
}

// One target, one request: the first keeps it. Two spellings of one name
// are one target where the folder folds case: found here, not by a move
// that fails halfway through the run.
void RenamePlanner::refuseSharedTargets()
{
    QSet<std::pair<int, QStringView>> targets;
    targets.reserve(n);
    QSet<QString> folded;
    for (int i = 0; i < n; ++i) {
        passing(i, n);
        if (out.at(i).status != RenameStatus::Planned)
            continue;
        const qsizetype distinct = targets.size();
        targets.insert({ folderOf.at(i), QStringView(requests.at(i).newName) });
        if (targets.size() == distinct) {
            refuse(i, QStringLiteral("前の行と同じ名前になります"), RenameRefusal::Clash);
            continue;
        }
        // Where the folder's listing shows names matched byte for byte,
        // another spelling is another name.
        if (listingOf(folderOf.at(i)).exact)
            continue;
        const qsizetype unfolded = folded.size();
        folded.insert(out.at(i).target.toCaseFolded());
        if (folded.size() == unfolded && foldsCase(i))
            refuse(i, QStringLiteral("前の行と同じ名前になります"), RenameRefusal::Clash);
    }
}

// Whether the folder of request i finds its file under another spelling of
// its name.
bool RenamePlanner::foldsCase(int i)
{
    const QStringView name = names.at(i);
    QString other = name.toString().toUpper();
    if (other == name)
        other = name.toString().toLower();
    if (other == name)
        return false; // no letter with a case: nothing to tell by
    FileId found;
    return calls.lstat(folders.at(folderOf.at(i)) + other, &found) == 0 && found == out.at(i).id;
}

void RenamePlanner::findHolders()
{
    bySource.reserve(n);
    for (int i = 0; i < n; ++i) {
        passing(i, n);
        if (out.at(i).status == RenameStatus::Planned)
            bySource.insert({ folderOf.at(i), names.at(i) }, i);
    }
    next.assign(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        passing(i, n);
        if (out.at(i).status == RenameStatus::Planned)
            findHolder(i);
    }
}

void RenamePlanner::findHolder(int i)
{
    const QString &target = out.at(i).target;
    const QString &name = requests.at(i).newName;
    const auto holder = bySource.constFind({ folderOf.at(i), QStringView(name) });
    if (holder != bySource.constEnd()) {
        next[i] = holder.value();
        return;
    }
    const QString &folder = folders.at(folderOf.at(i));
    FolderListing &listed = listingOf(folderOf.at(i));
    if (listed.surelyFree(name))
        return;
    FileId held;
    const int error = calls.lstat(target, &held);
    if (error == ENOENT)
        return;
    if (error != 0) {
        refuse(i, renameErrorText(error));
        return;
    }
    if (!listed.complete) {
        const QStringList entries = calls.entryNames(folder);
        listed = FolderListing(FolderNames { QSet<QString>(entries.begin(), entries.end()), false }, false);
    }
    if (listed.names.contains(name)) {
        refuse(i, held == out.at(i).id ? QStringLiteral("同じファイルの別の名前（ハードリンク）です") : heldReason(),
            RenameRefusal::Clash);
        return;
    }
    // The lookup matched another spelling of an existing name.
    if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
        next[i] = i;
        return;
    }
    int alias = -1;
    for (auto it = bySource.constBegin(); it != bySource.constEnd(); ++it) {
        if (it.value() != i && it.key().first == folderOf.at(i)
            && it.key().second.compare(name, Qt::CaseInsensitive) == 0) {
            alias = it.value();
            break;
        }
    }
    if (alias < 0)
        refuse(i, heldReason(), RenameRefusal::Clash);
    else
        next[i] = alias;
}

// A name stays held when the file there cannot move after all; two
// requests for one holder (only through aliases) keep the first.
void RenamePlanner::keepNamesOfUnmovableHolders()
{
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<int> waiting(size_t(n), -1);
        for (int i = 0; i < n; ++i) {
            passing(i, n);
            if (out.at(i).status != RenameStatus::Planned)
                continue;
            const int j = next.at(i);
            if (j < 0)
                continue;
            if (out.at(j).status != RenameStatus::Planned) {
                refuse(i, heldReason(), RenameRefusal::Clash);
                changed = true;
            } else if (j != i && waiting.at(j) >= 0) {
                refuse(i, QStringLiteral("前の行と同じ名前になります"), RenameRefusal::Clash);
                changed = true;
            } else {
                waiting[j] = i;
            }
        }
    }

    prev.assign(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        if (out.at(i).status == RenameStatus::Planned && next.at(i) >= 0 && next.at(i) != i)
            prev[next.at(i)] = i;
    }
}

// Chains: from the request no one waits for, along next; the end of the
// chain (a free target) moves first. An end that only an alias of its own
// name blocks goes through a temporary name, as a group of its own that
// the rest of the chain waits for.
void RenamePlanner::groupChains()
{
    grouped.assign(size_t(n), false);
    plan.groups.reserve(n);
    QVector<int> chain; // one buffer for every chain: most hold one request
    for (int head = 0; head < n; ++head) {
        passing(head, n);
        if (out.at(head).status != RenameStatus::Planned || prev.at(head) >= 0)
            continue;
        chain.clear();
        int k = head;
        for (;;) {
            chain.append(k);
            grouped[k] = true;
            if (next.at(k) < 0 || next.at(k) == k)
                break;
            k = next.at(k);
        }
        int after = -1;
        if (next.at(chain.last()) == chain.last()) {
            const int self = chain.takeLast();
            const QString temporary = temporaryFor(self);
            if (temporary.isEmpty()) {
                refuseAll(chain + QVector<int> { self });
                continue;
            }
            RenameGroup g;
            g.cycle = true;
            g.steps.append({ self, requests.at(self).source, temporary });
            g.steps.append({ self, temporary, out.at(self).target });
            after = int(plan.groups.size());
            plan.groups.append(std::move(g));
        }
        if (chain.isEmpty())
            continue;
        RenameGroup g;
        g.after = after;
        g.steps.reserve(chain.size());
        for (int c = int(chain.size()) - 1; c >= 0; --c) {
            const int m = chain.at(c);
            g.steps.append({ m, requests.at(m).source, out.at(m).target });
        }
        plan.groups.append(std::move(g));
    }
}

// What is left forms cycles. Open each by moving its first file to a
// temporary name, run the rest as a chain, then close it.
void RenamePlanner::groupCycles()
{
    for (int start = 0; start < n; ++start) {
        passing(start, n);
        if (out.at(start).status != RenameStatus::Planned || grouped.at(start))
            continue;
        QVector<int> cycle;
        for (int k = start; !grouped.at(k); k = next.at(k)) {
            cycle.append(k);
            grouped[k] = true;
        }
        const QString temporary = temporaryFor(start);
        if (temporary.isEmpty()) {
            refuseAll(cycle);
            continue;
        }
        RenameGroup g;
        g.cycle = true;
        g.steps.append({ start, requests.at(start).source, temporary });
        for (int c = int(cycle.size()) - 1; c >= 1; --c) {
            const int k = cycle.at(c);
            g.steps.append({ k, requests.at(k).source, out.at(k).target });
        }
        g.steps.append({ start, temporary, out.at(start).target });
        plan.groups.append(g);
    }
}

} // namespace

RenamePlan planRenames(const QVector<RenameRequest> &requests, RenameCalls &calls, const PlanProgress &progress)
{
    // The lookups of a plan go by folder handle, as its moves do.
    const RenameRun lookups(calls);
    RenamePlanner planner(requests, calls, progress);
    planner.plan.runId = QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    planner.groupByFolder();
    planner.checkEachRequest();
    planner.refuseSharedTargets();
    planner.findHolders();
    planner.keepNamesOfUnmovableHolders();
    planner.groupChains();
    planner.groupCycles();
    if (progress)
        progress(int(requests.size()));
    // A listing of a million names takes a fifth of a second to free.
    const std::function<void()> turn = [&] { progress(int(requests.size())); };
    withTurns(progress ? turn : nullptr, [&planner] { planner.listings.clear(); });
    return std::move(planner.plan);
}

QVector<RenameOutcome> performRenamePlan(
    const RenamePlan &plan, RenameCalls &calls, const MoveGate &goOn, const std::function<void()> &turn)
{
    // A million outcomes are a tenth of a second of fresh memory.
    QVector<RenameOutcome> out
        = withTurns(turn, [&plan] { return QVector<RenameOutcome>(plan.outcomes.cbegin(), plan.outcomes.cend()); });
    const RenameRun run(calls);

    auto failureReason = [&](const RenameStep &step, const MoveResult &result, RenameOutcome &o) {
        if (result.error == ENOENT && step.from == o.finalPath && calls.lstat(step.from, nullptr) == ENOENT) {
            o.status = RenameStatus::Missing;
            return;
        }
        o.reason = result.kind == MoveResult::Kind::LeftUnderBothNames
            ? QStringLiteral("新しい名前「%1」にもなっていて、どちらの名前も残しました").arg(fileNameOf(step.to))
            : renameErrorText(result.error);
    };
    // The file must still be the one planned, in the folder planned.
    auto move = [&](const RenameStep &step, const QString &from, const QString &to) {
        const RenameOutcome &planned = plan.outcomes.at(step.request);
        const int error = calls.checkSource(from, planned.folder, planned.id);
        return error != 0 ? MoveResult::ofError(error) : moveWithoutReplacing(calls, from, to);
    };

    // Stopping leaves each file under its old name or its new one: a chain
    // stops between its moves, a cycle only before it is opened.
    int movesDone = 0;
    bool stopped = false;
    const auto mayMove = [&] {
        if (!stopped && goOn && !goOn(movesDone))
            stopped = true;
        return !stopped;
    };
    const auto markStopped = [&](const RenameGroup &group, int from) {
        for (int k = from; k < group.steps.size(); ++k) {
            RenameOutcome &o = out[group.steps.at(k).request];
            if (o.status == RenameStatus::Planned)
                o.status = RenameStatus::Stopped;
        }
    };

    QVector<bool> completed(plan.groups.size(), false);
    for (int gi = 0; gi < plan.groups.size(); ++gi) {
        const RenameGroup &group = plan.groups.at(gi);
        if (!mayMove()) {
            markStopped(group, 0);
            continue;
        }
        if (group.after >= 0 && !completed.at(group.after)) {
            for (const RenameStep &step : group.steps)
                out[step.request].reason = QStringLiteral("先に変更するファイルを変更できませんでした");
            continue;
        }
        int done = 0;
        for (; done < group.steps.size(); ++done) {
            const RenameStep &step = group.steps.at(done);
            if (done > 0 && !group.cycle && !mayMove())
                break;
            ++movesDone;
            const MoveResult moved = move(step, step.from, step.to);
            if (moved) {
                out[step.request].finalPath = step.to;
                continue;
            }
            failureReason(step, moved, out[step.request]);
            break;
        }
        if (done == group.steps.size()) {
            completed[gi] = true;
            continue;
        }
        if (stopped && out[group.steps.at(done).request].status == RenameStatus::Planned
            && out[group.steps.at(done).request].reason.isEmpty()) {
            markStopped(group, done);
            continue;
        }

        const RenameStep &failed = group.steps.at(done);
        if (group.cycle) {
            // Put the files of the cycle back where they were; stop at the first
            // move back that fails, since the earlier ones need its name.
            for (int k = done - 1; k >= 0; --k) {
                const RenameStep &step = group.steps.at(k);
                if (!move(step, step.to, step.from))
                    break;
                out[step.request].finalPath = step.from;
            }
        }
        const QString waiting = group.cycle ? QStringLiteral("一緒に変更するファイルを変更できませんでした")
                                            : QStringLiteral("先に変更するファイルを変更できませんでした");
        for (const RenameStep &step : group.steps) {
            RenameOutcome &o = out[step.request];
            if (step.request != failed.request && o.reason.isEmpty() && o.status == RenameStatus::Planned)
                o.reason = waiting;
        }
    }

    for (int i = 0; i < out.size(); ++i) {
        RenameOutcome &o = out[i];
        if (o.status != RenameStatus::Planned)
            continue;
        if (o.finalPath == o.target) {
            o.status = RenameStatus::Done;
            o.reason.clear();
        } else if (o.finalPath == plan.outcomes.at(i).finalPath) {
            o.status = RenameStatus::Failed;
        } else {
            o.status = RenameStatus::Stranded;
            o.reason = QStringLiteral("一時的な名前「%1」のまま残っています").arg(fileNameOf(o.finalPath));
        }
    }
    return out;
}
