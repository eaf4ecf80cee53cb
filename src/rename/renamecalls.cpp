#include "rename/renamecalls.h"

#include <cerrno>

namespace {

bool noReplaceUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// link() errors that mean "this file system has no hard links for us",
// as opposed to a real refusal of the new name.
bool linkUnsupported(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK || error == EXDEV;
}

} // namespace

namespace {

qsizetype nameStart(const QString &path)
{
    qsizetype cut = path.lastIndexOf(QLatin1Char('/')) + 1;
#ifdef Q_OS_WIN
    cut = qMax(cut, path.lastIndexOf(QLatin1Char('\\')) + 1);
#endif
    return cut;
}

// The folder part of path, spelt so that a stat of it follows a symlinked
// last folder (a trailing separator) and an empty one is the working folder.
QString folderSpelling(const QString &path)
{
    const qsizetype cut = nameStart(path);
    return cut == 0 ? QStringLiteral("./") : path.left(cut);
}

bool listedExactly(RenameCalls &calls, const QString &path)
{
    const qsizetype cut = nameStart(path);
    return calls.entryNames(cut == 0 ? QStringLiteral(".") : path.left(cut)).contains(path.mid(cut));
}

// Names no file system folds onto each other are two entries wherever
// their folder is one: only names that might be spellings of one entry
// need their folder's listing.
bool mayBeOneEntry(const QString &a, const QString &b)
{
    const qsizetype cutA = nameStart(a);
    const qsizetype cutB = nameStart(b);
    if (QStringView(a).left(cutA) != QStringView(b).left(cutB))
        return true;
    const QString nameA = a.mid(cutA);
    const QString nameB = b.mid(cutB);
    return nameA.contains(QLatin1Char('~')) || nameB.contains(QLatin1Char('~'))
        || looseNameKey(nameA) == looseNameKey(nameB);
}

// Just after link(from, to) succeeded: proof that to is a second entry,
// before from goes.
bool linkMadeSecondEntry(RenameCalls &calls, const QString &from, const QString &to)
{
    if (mayBeOneEntry(from, to))
        return provenSecondEntry(calls, to, from);
    FileStatus atFrom;
    FileStatus atTo;
    return calls.status(from, &atFrom) == 0 && calls.status(to, &atTo) == 0 && atFrom.id == atTo.id && atTo.links >= 2;
}

} // namespace

int RenameCalls::checkSource(const QString &from, const FileId &folder, const FileId &source)
{
    FileId atFolder;
    int error = folderIdentity(*this, from, &atFolder);
    if (error != 0)
        return error;
    if (atFolder != folder)
        return ESTALE;
    FileId atFrom;
    error = lstat(from, &atFrom);
    if (error != 0)
        return error;
    return atFrom == source ? 0 : ESTALE;
}

QString looseNameKey(const QString &name)
{
    return name.normalized(QString::NormalizationForm_KD).toCaseFolded();
}

int folderIdentity(RenameCalls &calls, const QString &path, FileId *id)
{
    FileStatus folder;
    const int error = calls.status(folderSpelling(path), &folder);
    if (error == 0 && id)
        *id = folder.id;
    return error;
}

bool provenSecondEntry(RenameCalls &calls, const QString &keep, const QString &extra)
{
    if (keep == extra)
        return false;
    FileStatus kept;
    FileStatus other;
    if (calls.status(keep, &kept) != 0 || calls.status(extra, &other) != 0 || kept.id != other.id || kept.links < 2)
        return false;
    if (!listedExactly(calls, keep) || !listedExactly(calls, extra))
        return false;
    const QString keepName = keep.mid(nameStart(keep));
    const QString extraName = extra.mid(nameStart(extra));
    if (keepName != extraName)
        return true;
    // One name in two spellings of a folder (a symlink to it, "x/../x"):
    // the same entry unless the folders are two.
    FileId keepFolder;
    FileId extraFolder;
    return folderIdentity(calls, keep, &keepFolder) == 0 && folderIdentity(calls, extra, &extraFolder) == 0
        && keepFolder != extraFolder;
}

MoveResult moveWithoutReplacing(RenameCalls &calls, const QString &from, const QString &to)
{
    int error = calls.renameNoReplace(from, to);
    if (!noReplaceUnsupported(error))
        return MoveResult::ofError(error);

    error = calls.link(from, to);
    if (error == 0) {
        // Without proof that the link made a second entry, from may be the
        // only one: both names stay.
        if (!linkMadeSecondEntry(calls, from, to))
            return { MoveResult::Kind::LeftUnderBothNames, 0 };
        error = calls.unlink(from);
        if (error == 0)
            return MoveResult();
        // An NFS unlink that is sent again after the first one went through
        // answers ENOENT: the old name is gone and to is the file's only one.
        const int fromState = calls.lstat(from, nullptr);
        if (fromState == ENOENT)
            return MoveResult();
        // Keep the file under its old name only, as before the attempt, when
        // to is still proven the second name just made.
        if (fromState == 0 && provenSecondEntry(calls, from, to))
            calls.unlink(to);
        return MoveResult::ofError(error);
    }
    if (!linkUnsupported(error))
        return MoveResult::ofError(error);

    // Racy, but the only way left: a file created between the check and the
    // rename would be replaced.
    const int probe = calls.lstat(to, nullptr);
    if (probe == 0)
        return MoveResult::ofError(EEXIST);
    if (probe != ENOENT)
        return MoveResult::ofError(probe);
    return MoveResult::ofError(calls.renameReplacing(from, to));
}
