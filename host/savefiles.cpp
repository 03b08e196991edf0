/*
 * Reads, lists, replaces and removes files with plain POSIX calls, reporting failures as a
 * sentence built from errno. A replacement runs in two calls that share nothing but the target
 * path: Host_WriteTempFile fills the file named by Host_TempPathFor, then Host_CommitTempFile
 * works out the same name again and moves it into place. The write must have succeeded before the
 * commit is called. Both remove the temporary file when writing or renaming fails.
 */
#include "host/savefiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Reads errno at the moment of the call, so callers set or restore it after any cleanup that could
// change it. Returns false so that a caller can return the result directly.
static bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// Works on the text alone: "saves/card" gives "saves", "/card" gives "/", and a bare "card" gives
// ".", so the result can be opened as a folder.
static std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool Host_ReadFile(const std::string& path, std::vector<uint8_t>& out, size_t maxSize,
                   std::string* error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot open " + path);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        // A successful fstat on a folder or device leaves no errno to report, so one is chosen for
        // the message.
        errno = EINVAL;
        return Fail(error, "not a plain file: " + path);
    }
    // Checked before the resize, so an oversized file never causes a large allocation; a file of
    // exactly `maxSize` bytes passes.
    if (uint64_t(st.st_size) > maxSize) {
        close(fd);
        errno = EFBIG;
        return Fail(error, "too large: " + path);
    }
    out.resize(size_t(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        // One read may return less than was asked for, so each continues where the last one
        // stopped.
        ssize_t n = read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    out.resize(got);
    return true;
}

bool Host_ListFolder(const std::string& dir, std::vector<std::string>& names) {
    names.clear();
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        // stat follows links, so a link to a plain file is listed, while an entry that vanished
        // since readdir is skipped. Hidden names count too, including a leftover temporary file.
        if (stat((dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    closedir(d);
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return true;
}

bool Host_MakeFolders(const std::string& dir, std::string* error) {
    if (dir.empty()) {
        errno = ENOENT;
        return Fail(error, "cannot create an unnamed folder");
    }
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return Fail(error, "cannot create the folder " + dir);
    }
    std::string parent = FolderOf(dir);
    // Parents come first, because mkdir creates one level only. For "a/b/c" the recursion reaches
    // "a", whose parent "." ends it.
    if (parent != dir && parent != "." && parent != "/" && !Host_MakeFolders(parent, error))
        return false;
    // EEXIST is accepted because the folder may have appeared since the stat above, or been made
    // by the recursion when `dir` ends in a slash.
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
        return Fail(error, "cannot create the folder " + dir);
    return true;
}

bool Host_FolderWritable(const std::string& dir, std::string* error) {
    // Creating an entry needs both rights on a folder: write to change it and search to reach
    // names inside it.
    if (access(dir.c_str(), W_OK | X_OK) != 0)
        return Fail(error, "the folder " + dir + " is not writable");
    return true;
}

// "/saves/card.bin" becomes "/saves/.card.bin.tmp". Staying in the same folder keeps both names on
// one file system, which rename and link require.
std::string Host_TempPathFor(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + name + ".tmp";
}

bool Host_WriteTempFile(const std::string& path, const void* data, size_t size,
                        std::string* error) {
    std::string temp = Host_TempPathFor(path);
    // O_TRUNC lets a temporary file left by a killed run be reused.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + temp);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // close and unlink may change errno, so the reason for the failed write is kept for
            // the message.
            int saved = errno ? errno : EIO;
            close(fd);
            unlink(temp.c_str());
            errno = saved;
            return Fail(error, "cannot write " + temp);
        }
        done += size_t(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        int saved = errno;
        unlink(temp.c_str());
        errno = saved;
        return Fail(error, "cannot flush " + temp);
    }
    return true;
}

// lstat does not follow links, so a link whose target is missing still counts as something
// standing there.
bool Host_PathExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool Host_CommitTempFile(const std::string& path, std::string* error, bool replace) {
    std::string temp = Host_TempPathFor(path);
    if (!replace) {
        // A hard link puts the new file in place only if nothing is there, in one step; a
        // folder on a file system without hard links is checked just before the rename.
        int linked = link(temp.c_str(), path.c_str());
        // Taken at once, since the lstat inside Host_PathExists can overwrite errno.
        int reason = linked == 0 ? 0 : errno;
        if (linked != 0 && reason != EEXIST && Host_PathExists(path)) reason = EEXIST;
        if (reason == EEXIST) {
            unlink(temp.c_str());
            errno = EEXIST;
            return Fail(error, "not writing over " + path);
        }
        if (linked == 0) {
            unlink(temp.c_str());
            // The link already put the file in place; equal names make the rename below be
            // skipped.
            temp = path;
        }
    }
    if (temp != path && rename(temp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        unlink(temp.c_str());
        errno = saved;
        return Fail(error, "cannot rename " + temp + " to " + path);
    }
    // The rename itself must reach the disk too.
    int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened or flushed does not
    // turn the commit into a failure.
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return true;
}

bool Host_RemoveFile(const std::string& path, std::string* error) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) return Fail(error, "cannot remove " + path);
    // Flushing the folder makes the removal itself last; as in the commit, its outcome does not
    // affect the result.
    int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return true;
}
