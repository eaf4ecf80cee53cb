// casefoldfs: a FUSE passthrough over a folder that behaves as FAT does on
// Linux's FUSE drivers, for tests of renaming on case-insensitive volumes:
// - names are looked up with ASCII case folded, and stored as spelt when made;
// - both spellings of a name give one inode, with one link;
// - RENAME_NOREPLACE is answered with EINVAL, link(2) and symlink(2) with EPERM;
// - inode numbers are new at every mount.
// While the backing folder holds a file ".eio", opening a file of the name
// it holds fails with EIO, as on a failing disk.
// With --noreplace it honours RENAME_NOREPLACE instead, as NTFS (ntfs3), SMB
// shares and casefold folders do: a target found under any spelling, the
// source's own included, is EEXIST.
// Usage: casefoldfs [--noreplace] BACKING MOUNTPOINT [fuse options]; runs in
// the foreground.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

int backing = -1; // the backing folder
bool keepsNoReplace = false;
unsigned long long inodeSalt = 0;

// The entry of folder (a backing path, "." for the top) whose name matches
// name with ASCII case folded; empty when none.
std::string matchIn(const std::string &folder, const std::string &name)
{
    const int fd = ::openat(backing, folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return std::string();
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::string();
    }
    std::string found;
    while (const dirent *e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
        if (found.empty() && ::strcasecmp(e->d_name, name.c_str()) == 0)
            found = e->d_name;
    }
    ::closedir(dir);
    return found;
}

std::vector<std::string> componentsOf(const char *path)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char *p = path; *p; ++p) {
        if (*p == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// The backing path of path's folder, and the last name as the volume holds it
// (or as given when it holds none). False when a folder on the way is missing.
bool resolve(const char *path, std::string &folder, std::string &name, bool &exists)
{
    const std::vector<std::string> parts = componentsOf(path);
    folder = ".";
    name.clear();
    exists = true;
    if (parts.empty())
        return true;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string match = matchIn(folder, parts[i]);
        if (match.empty())
            return false;
        folder += "/" + match;
    }
    name = matchIn(folder, parts.back());
    exists = !name.empty();
    if (!exists)
        name = parts.back();
    return true;
}

std::string joined(const std::string &folder, const std::string &name)
{
    return name.empty() ? folder : folder + "/" + name;
}

// The backing path of an existing entry, or an errno value.
int existing(const char *path, std::string &real)
{
    std::string folder;
    std::string name;
    bool exists = false;
    if (!resolve(path, folder, name, exists) || !exists)
        return ENOENT;
    real = joined(folder, name);
    return 0;
}

void *init(struct fuse_conn_info *, struct fuse_config *cfg)
{
    cfg->use_ino = 1;
    cfg->hard_remove = 1;
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    return nullptr;
}

int getattr(const char *path, struct stat *st, struct fuse_file_info *)
{
    std::string real;
    if (const int error = existing(path, real))
        return -error;
    if (::fstatat(backing, real.c_str(), st, AT_SYMLINK_NOFOLLOW) != 0)
        return -errno;
    st->st_ino ^= inodeSalt;
    if (!S_ISDIR(st->st_mode))
        st->st_nlink = 1;
    return 0;
}

int readdir(const char *path, void *buf, fuse_fill_dir_t filler, off_t, struct fuse_file_info *, fuse_readdir_flags)
{
    std::string real;
    if (const int error = existing(path, real))
        return -error;
    const int fd = ::openat(backing, real.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return -errno;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return -EIO;
    }
    while (const dirent *e = ::readdir(dir)) {
        struct stat st;
        std::memset(&st, 0, sizeof st);
        st.st_ino = e->d_ino ^ inodeSalt;
        st.st_mode = DTTOIF(e->d_type);
        filler(buf, e->d_name, &st, 0, fuse_fill_dir_flags(0));
    }
    ::closedir(dir);
    return 0;
}

bool failsToOpen(const std::string &real)
{
    const int fd = ::openat(backing, ".eio", O_RDONLY);
    if (fd < 0)
        return false;
    char name[256];
    const ssize_t n = ::read(fd, name, sizeof name - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    std::string failing(name, size_t(n));
    while (!failing.empty() && failing.back() == '\n')
        failing.pop_back();
    const size_t slash = real.rfind('/');
    return real.substr(slash == std::string::npos ? 0 : slash + 1) == failing;
}

int openFile(const char *path, struct fuse_file_info *fi)
{
    std::string real;
    if (const int error = existing(path, real))
        return -error;
    if (failsToOpen(real))
        return -EIO;
    const int fd = ::openat(backing, real.c_str(), fi->flags & ~O_CREAT);
    if (fd < 0)
        return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int createFile(const char *path, mode_t mode, struct fuse_file_info *fi)
{
    std::string folder;
    std::string name;
    bool exists = false;
    if (!resolve(path, folder, name, exists))
        return -ENOENT;
    const int fd = ::openat(backing, joined(folder, name).c_str(), fi->flags | O_CREAT, mode);
    if (fd < 0)
        return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int readFile(const char *, char *buf, size_t size, off_t offset, struct fuse_file_info *fi)
{
    const ssize_t n = ::pread(int(fi->fh), buf, size, offset);
    return n < 0 ? -errno : int(n);
}

int writeFile(const char *, const char *buf, size_t size, off_t offset, struct fuse_file_info *fi)
{
    const ssize_t n = ::pwrite(int(fi->fh), buf, size, offset);
    return n < 0 ? -errno : int(n);
}

int release(const char *, struct fuse_file_info *fi)
{
    ::close(int(fi->fh));
    return 0;
}

int fsyncFile(const char *, int, struct fuse_file_info *fi)
{
    return ::fsync(int(fi->fh)) == 0 ? 0 : -errno;
}

int truncateFile(const char *path, off_t size, struct fuse_file_info *fi)
{
    if (fi)
        return ::ftruncate(int(fi->fh), size) == 0 ? 0 : -errno;
    std::string real;
    if (const int error = existing(path, real))
        return -error;
    const int fd = ::openat(backing, real.c_str(), O_WRONLY);
    if (fd < 0)
        return -errno;
    const int result = ::ftruncate(fd, size) == 0 ? 0 : -errno;
    ::close(fd);
    return result;
}

int utimens(const char *path, const struct timespec tv[2], struct fuse_file_info *)
{
    std::string real;
    if (const int error = existing(path, real))
        return -error;
    return ::utimensat(backing, real.c_str(), tv, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

int chmodEntry(const char *path, mode_t, struct fuse_file_info *)
{
    std::string real;
    return -existing(path, real); // FAT keeps no modes
}

int unlinkEntry(const char *path)
{
    std::string real;
    if (const int error = existing(path, real))
        return -error;
    return ::unlinkat(backing, real.c_str(), 0) == 0 ? 0 : -errno;
}

int mkdirEntry(const char *path, mode_t mode)
{
    std::string folder;
    std::string name;
    bool exists = false;
    if (!resolve(path, folder, name, exists))
        return -ENOENT;
    if (exists)
        return -EEXIST;
    return ::mkdirat(backing, joined(folder, name).c_str(), mode) == 0 ? 0 : -errno;
}

int rmdirEntry(const char *path)
{
    std::string real;
    if (const int error = existing(path, real))
        return -error;
    return ::unlinkat(backing, real.c_str(), AT_REMOVEDIR) == 0 ? 0 : -errno;
}

// FAT's rename replaces a file at the target, whatever its spelling; a
// case-only rename gives the entry its new spelling.
int renameEntry(const char *from, const char *to, unsigned int flags)
{
    if (flags != 0 && !(keepsNoReplace && flags == RENAME_NOREPLACE))
        return -EINVAL;
    std::string real;
    if (const int error = existing(from, real))
        return -error;
    std::string folder;
    std::string name;
    bool exists = false;
    if (!resolve(to, folder, name, exists))
        return -ENOENT;
    // One thread serves the volume (-s): nothing comes between this look and the rename.
    if (exists && flags == RENAME_NOREPLACE)
        return -EEXIST;
    const std::string target = joined(folder, name);
    const std::vector<std::string> spelt = componentsOf(to);
    const std::string wanted = joined(folder, spelt.back());
    if (exists && target != real && target != wanted && ::unlinkat(backing, target.c_str(), 0) != 0)
        return -errno;
    return ::renameat(backing, real.c_str(), backing, wanted.c_str()) == 0 ? 0 : -errno;
}

int refuseLink(const char *, const char *)
{
    return -EPERM;
}

int statfsOf(const char *, struct statvfs *st)
{
    return ::fstatvfs(backing, st) == 0 ? 0 : -errno;
}

int fsyncFolder(const char *, int, struct fuse_file_info *)
{
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    char *program = argv[0];
    if (argc > 1 && std::strcmp(argv[1], "--noreplace") == 0) {
        keepsNoReplace = true;
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [--noreplace] BACKING MOUNTPOINT [fuse options]\n", program);
        return 2;
    }
    backing = ::open(argv[1], O_RDONLY | O_DIRECTORY);
    if (backing < 0) {
        std::perror(argv[1]);
        return 1;
    }
    // New inode numbers at every mount, as FAT gives them.
    inodeSalt
        = (static_cast<unsigned long long>(::getpid()) << 32) ^ static_cast<unsigned long long>(std::time(nullptr));

    static struct fuse_operations ops;
    ops.init = init;
    ops.getattr = getattr;
    ops.readdir = readdir;
    ops.open = openFile;
    ops.create = createFile;
    ops.read = readFile;
    ops.write = writeFile;
    ops.release = release;
    ops.fsync = fsyncFile;
    ops.truncate = truncateFile;
    ops.utimens = utimens;
    ops.chmod = chmodEntry;
    ops.unlink = unlinkEntry;
    ops.mkdir = mkdirEntry;
    ops.rmdir = rmdirEntry;
    ops.rename = renameEntry;
    ops.link = refuseLink;
    ops.symlink = refuseLink;
    ops.statfs = statfsOf;
    ops.fsyncdir = fsyncFolder;

    std::vector<char *> args { program };
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    return fuse_main(int(args.size()), args.data(), &ops, nullptr);
}
