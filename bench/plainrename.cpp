/*
 * Carries out a job's renames in one folder as a chain of steps that share one text, failure: each
 * step runs while it is empty, and the first text put there is what the caller gets. The folder is
 * checked, journal and backup go to disk, the files move, and the journal goes last. A run that
 * fails between writing the journal and removing it leaves it in dataFolder. The job's lists pair
 * up by index.
 */
#include "plainrename.h"

#include "plainsave.h"

#include <QString>

#include <charconv>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void appendNumber(std::string &text, unsigned long long value)
{
    // The largest 64-bit value has 20 digits, so 24 bytes are enough. to_chars writes no
    // terminating zero; the end pointer gives the length.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
    text += ' ';
}

// A name in a journal line: the separators a name may hold are escaped.
void appendEscaped(std::string &text, const std::string &name)
{
    // A line break becomes a backslash and "n", which keeps an entry on one line. A tab keeps its
    // byte behind a backslash, so the bare tab between old and new name stays distinct.
    for (const char c : name) {
        if (c == '\\' || c == '\t' || c == '\n')
            text += '\\';
        text += c == '\n' ? 'n' : c;
    }
}

bool writeAndFlush(const std::string &path, const std::string &text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fdatasync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even after a failed
    // write.
    return ::close(fd) == 0 && written;
}

bool flushFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

QString plan(int dir, const PlainRenameJob &job)
{
    // closedir also closes the descriptor under the listing, so it gets a duplicate and dir stays
    // open for the caller.
    DIR *listing = ::fdopendir(::dup(dir));
    if (!listing)
        return QStringLiteral("cannot list the folder");
    std::unordered_set<std::string> present;
    while (const dirent *entry = ::readdir(listing))
        present.insert(entry->d_name);
    ::closedir(listing);
    const std::unordered_set<std::string> sources(job.from.begin(), job.from.end());
    std::unordered_set<std::string> targets;
    for (size_t i = 0; i < job.from.size(); ++i) {
        if (!present.count(job.from[i]))
            return QStringLiteral("a source is gone");
        // A present target passes when it is itself a source. The moves run in list order and
        // replace nothing, so that name must be free by then: b to c has to come before a to b.
        if ((present.count(job.to[i]) && !sources.count(job.to[i])) || !targets.insert(job.to[i]).second)
            return QStringLiteral("a target is taken");
    }
    return QString();
}

QString writeBackup(const PlainRenameJob &job)
{
    // The first line counts itself: two files give "3", and plainReadSave takes one off again.
    QString text = QString::number(job.currentNames.size() + 1) + QLatin1String("\r\n");
    for (qsizetype i = 0; i < job.currentNames.size(); ++i) {
        const QString &name = job.currentNames.at(i);
        // The split is at the first dot: "a.tar.gz" gives "a" and "tar.gz", and a name without a
        // dot has an empty second field.
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        const QStringView base = dot < 0 ? QStringView(name) : QStringView(name).left(dot);
        const QStringView ext = dot < 0 ? QStringView() : QStringView(name).mid(dot + 1);
        appendPlainRecord(text, base, ext, job.pathsAfter.at(i));
    }
    return plainSafeWrite(job.backupPath, job.backupFolder, plainCp932(text));
}

} // namespace

QString plainRename(const PlainRenameJob &job)
{
    const int dir = ::open(job.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return QStringLiteral("cannot open the folder");
    QString failure = plan(dir, job);

    // The journal: each file's identity, size and time, its old and new name.
    struct FileId {
        dev_t device;
        ino_t inode;
    };
    std::vector<FileId> ids(job.from.size());
    std::string journal = "D " + job.folder + '\n';
    journal.reserve(job.from.size() * (job.from.empty() ? 0 : 2 * job.from[0].size() + 48));
    for (size_t i = 0; failure.isEmpty() && i < job.from.size(); ++i) {
        struct stat st;
        if (::fstatat(dir, job.from[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            failure = QStringLiteral("fstatat failed");
            break;
        }
        ids[i] = { st.st_dev, st.st_ino };
        journal += "F ";
        appendNumber(journal, st.st_dev);
        appendNumber(journal, st.st_ino);
        appendNumber(journal, (unsigned long long)st.st_size);
        // One number in nanoseconds: 2 s and 5 ns give 2000000005.
        appendNumber(journal, (unsigned long long)st.st_mtim.tv_sec * 1000000000ULL + st.st_mtim.tv_nsec);
        appendEscaped(journal, job.from[i]);
        journal += '\t';
        appendEscaped(journal, job.to[i]);
        journal += '\n';
    }
    const std::string journalPath = job.dataFolder + "/rename.journal";
    if (failure.isEmpty() && (!writeAndFlush(journalPath, journal) || !flushFolder(job.dataFolder)))
        failure = QStringLiteral("cannot write the journal");
    if (failure.isEmpty())
        failure = writeBackup(job);

    // The handle and the device and inode pair tie each move to the file journaled under that
    // name; another file put there since stops the run, with earlier moves left in place.
    for (size_t i = 0; failure.isEmpty() && i < job.from.size(); ++i) {
        struct stat st;
        if (::fstatat(dir, job.from[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_ino != ids[i].inode
            || st.st_dev != ids[i].device)
            failure = QStringLiteral("a file changed before its move");
        else if (::renameat2(dir, job.from[i].c_str(), dir, job.to[i].c_str(), RENAME_NOREPLACE) != 0)
            failure = QStringLiteral("renameat2 failed");
    }
    if (failure.isEmpty() && ::fsync(dir) != 0)
        failure = QStringLiteral("cannot flush the folder");
    ::close(dir);
    if (failure.isEmpty() && (::unlink(journalPath.c_str()) != 0 || !flushFolder(job.dataFolder)))
        failure = QStringLiteral("cannot remove the journal");
    return failure;
}
