// File access for the whole program: path resolution, whole-file reads and writes, file times and the
// atomic replace used for saved files.
#include "platform/os/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// -1 lets writes through; otherwise WriteAll fails with EIO once that many bytes of one call are
// written.
long long s_writeFailureAfter = -1;
// Called by SaveStep at each stage of a save or a kept copy.
SaveStepHook s_saveStepHook = nullptr;

// Guards s_listings; ResolvePath holds it for its whole walk as it uses references into the cache.
std::mutex s_listingMutex;
// Entry names (with "." and "..") per absolute folder; entries stay until that folder is listed
// again.
std::map<std::string, std::vector<std::string>> s_listings;

// Backslashes become slashes and runs of them one: "data\\Sounds//a.ogg" gives
// "data/Sounds/a.ogg"; a trailing slash stays.
std::string NormaliseSeparators(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        char s = (c == '\\') ? '/' : c;
        if (s == '/' && !out.empty() && out.back() == '/') {
            continue; // "a//b" is "a/b"
        }
        out += s;
    }
    return out;
}

bool PathExists(const std::string& path) {
    struct stat st;
    // lstat: a link whose target is gone still counts as present.
    return ::lstat(path.c_str(), &st) == 0;
}

// Listings are cached by absolute folder, as the working directory may change between calls.
const std::vector<std::string>& ListFolder(const std::string& folder, bool refresh) {
    std::string key = folder;
    if (key.empty() || key[0] != '/') {
        char cwd[PATH_MAX];
        // When getcwd fails the key is "./folder", which is relative and so ties the entry to no
        // folder.
        key = std::string(::getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : ".") + "/" + folder;
    }
    auto it = s_listings.find(key);
    if (it != s_listings.end() && !refresh) {
        return it->second;
    }
    std::vector<std::string> names;
    // An empty folder name means the working directory; a folder that cannot be opened is cached
    // as empty.
    if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    return s_listings[key] = std::move(names);
}

// Every name in the folder whose letters match, ignoring case; the exact name first when present.
std::vector<std::string> MatchesInFolder(const std::string& folder, const std::string& name) {
    std::vector<std::string> matches;
    // The cached listing is tried first; only when it has no match is the folder read again, so a
    // file made since it was cached is still found.
    for (int pass = 0; pass < 2 && matches.empty(); ++pass) {
        for (const std::string& candidate : ListFolder(folder, pass == 1)) {
            if (::strcasecmp(candidate.c_str(), name.c_str()) == 0) {
                if (candidate == name) {
                    // The exact spelling goes first so that it wins over names that differ only in
                    // case.
                    matches.insert(matches.begin(), candidate);
                } else {
                    matches.push_back(candidate);
                }
            }
        }
    }
    return matches;
}

// Resolves components[index..] below the existing folder prefix; "" when nothing on disk matches.
// Several folders can differ only in case ("DATA" and "data"), so every match is tried in turn.
std::string ResolveFrom(const std::string& prefix, const std::vector<std::string>& components, std::size_t index) {
    if (index == components.size()) {
        return prefix;
    }
    const std::string& component = components[index];
    std::string base = prefix.empty() ? std::string() : (prefix == "/" ? prefix : prefix + "/");
    // "." and ".." are taken as they are, never matched by case, and only when they exist.
    if (component == "." || component == "..") {
        std::string next = base + component;
        return PathExists(next) ? ResolveFrom(next, components, index + 1) : std::string();
    }
    // Depth first with backtracking: with "DATA" and "data" both present and x.ogg only in the
    // second, "data/x.ogg" gets "" from DATA and then succeeds in data.
    for (const std::string& match : MatchesInFolder(prefix, component)) {
        std::string found = ResolveFrom(base + match, components, index + 1);
        if (!found.empty()) {
            return found;
        }
    }
    return std::string();
}

void SaveStep(const char* step, const std::string& path) {
    if (s_saveStepHook != nullptr) {
        // errno is kept round the hook, so the caller still reports the error of its own step.
        int error = errno;
        s_saveStepHook(step, path);
        errno = error;
    }
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        std::size_t chunk = size - done;
        // With a limit of 100 and 300 bytes to write, the chunk is cut to 100; the next pass finds
        // done at the limit and fails with EIO.
        if (s_writeFailureAfter >= 0) {
            if (static_cast<long long>(done) >= s_writeFailureAfter) {
                errno = EIO;
                return false;
            }
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(s_writeFailureAfter) - done);
        }
        ssize_t n = ::write(fd, bytes + done, chunk);
        if (n < 0) {
            // An interrupted write retries; a short write just continues from done.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string ResolvePath(const std::string& path) {
    std::string normal = NormaliseSeparators(path);
    // A path that exists as spelled is returned at once, with no folder listed.
    if (normal.empty() || PathExists(normal)) {
        return normal;
    }
    std::vector<std::string> components;
    // A leading slash starts from the root and empty parts are skipped: "/a//b/" gives {"a", "b"}.
    std::size_t start = (normal[0] == '/') ? 1 : 0;
    while (start <= normal.size()) {
        std::size_t end = normal.find('/', start);
        if (end == std::string::npos) {
            end = normal.size();
        }
        if (end > start) {
            components.push_back(normal.substr(start, end - start));
        }
        start = end + 1;
    }
    std::lock_guard<std::mutex> lock(s_listingMutex);
    std::string found = ResolveFrom(normal[0] == '/' ? "/" : "", components, 0);
    // When nothing matches, the normalised path comes back, so the caller's open fails with the
    // system's own reason.
    return found.empty() ? normal : found;
}

namespace {

// The first bytes of a regular file, at most maxBytes; a larger file is refused when whole is set, else
// only its start is read. *size (when given) gets the file's size, -1 when the read fails.
bool ReadFromStart(const std::string& path, std::vector<std::uint8_t>& data, std::size_t maxBytes, bool whole,
                   long long* size, std::string* reason) {
    data.clear();
    if (size != nullptr) {
        *size = -1;
    }
    std::string why;
    // O_NONBLOCK so that a FIFO without a writer (or a device) cannot hold up the open; once the file is
    // known to be a regular one, reads go back to blocking.
    int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st = {};
    if (fd < 0) {
        // A missing file and a missing folder on the way give the same wording.
        why = (errno == ENOENT || errno == ENOTDIR) ? std::string("no such file") : std::strerror(errno);
    } else if (::fstat(fd, &st) != 0) { // NOLINT(bugprone-branch-clone): each step reports its own errno
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (st.st_size < 0 || (whole && static_cast<unsigned long long>(st.st_size) > maxBytes)) {
        why = std::to_string(static_cast<long long>(st.st_size)) + " bytes, more than the " + std::to_string(maxBytes) +
              " allowed";
    } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        why = std::strerror(errno);
    } else {
        // A 10 MB file read with maxBytes 4096 gives 4096 bytes, and *size is still 10 MB.
        data.resize(static_cast<std::size_t>(
            std::min<unsigned long long>(static_cast<unsigned long long>(st.st_size), maxBytes)));
        std::size_t done = 0;
        while (done < data.size()) {
            ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                why = std::strerror(errno);
                break;
            }
            // End of file before the stat size is reached: the file shrank, and the read fails
            // instead of returning short data.
            if (n == 0) {
                why = "the file shrank while it was read";
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    if (fd >= 0) {
        ::close(fd);
    }
    if (!why.empty()) {
        // On failure no partial bytes are left in data.
        data.clear();
        data.shrink_to_fit();
        if (reason != nullptr) {
            *reason = why;
        }
        return false;
    }
    if (size != nullptr) {
        *size = static_cast<long long>(st.st_size);
    }
    return true;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& data, std::size_t maxBytes,
                   std::string* reason) {
    return ReadFromStart(path, data, maxBytes, true, nullptr, reason);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& data) {
    // The default cap MAX_DATA_FILE_BYTES applies; there is no reason text.
    return ReadWholeFile(path, data, MAX_DATA_FILE_BYTES);
}

bool ReadFileStart(const std::string& path, std::vector<std::uint8_t>& data, std::size_t maxBytes, long long* size,
                   std::string* reason) {
    return ReadFromStart(path, data, maxBytes, false, size, reason);
}

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size) {
    // Truncates in place: a failed write leaves a cut file; saves use ReplaceFileAtomic instead.
    int fd = ::open(ResolvePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, data, size);
    // close is checked too, as a delayed write error can show only there.
    ok = (::close(fd) == 0) && ok;
    return ok;
}

bool ReplaceFileAtomic(const std::string& path, const void* data, std::size_t size) {
    // Links are followed so that the rename replaces the file a link points to and keeps the link.
    std::string target = ResolveLinks(ResolvePath(path));
    // A name of this process's own, so two programs saving the same file never share a temporary.
    static unsigned s_counter = 0;
    // "save.dat.tmp.4242.1": pid and counter, the form FindLeftoverTemps looks for.
    std::string temp = target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++s_counter);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    SaveStep("temporary file created", temp);
    bool ok = WriteAll(fd, data, size);
    if (ok) {
        SaveStep("temporary file written", temp);
    }
    // Flushed before the rename so the name never points at data not yet on disk.
    ok = ok && ::fsync(fd) == 0;
    // fsync's errno is taken now, before close can change it.
    int error = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        SaveStep("temporary file flushed", temp);
    }
    // A rename in the same folder swaps the name in one step; on any failure the temporary goes
    // and errno is that of the failing step, the target untouched.
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        error = ok ? errno : error;
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    SaveStep("file replaced", target);
    return true;
}

std::string ResolveLinks(const std::string& path) {
    // A bounded walk: a loop of links ends where the system would give up too.
    constexpr int MAX_LINKS = 40;
    std::string current = path;
    for (int i = 0; i < MAX_LINKS; ++i) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        char buffer[PATH_MAX];
        // One byte is left free; the result is taken by its length, as readlink adds no
        // terminator.
        ssize_t n = ::readlink(current.c_str(), buffer, sizeof(buffer) - 1);
        if (n <= 0) {
            return current;
        }
        std::string link(buffer, static_cast<std::size_t>(n));
        std::size_t slash = current.rfind('/');
        // A relative target is read from the link's folder: "/s/a" pointing at "b" gives "/s/b".
        if (link[0] != '/' && slash != std::string::npos) {
            link.insert(0, current, 0, slash + 1);
        }
        current = link;
    }
    return current;
}

std::vector<std::string> FindLeftoverTemps(const std::string& path) {
    std::string target = ResolveLinks(ResolvePath(path));
    std::size_t slash = target.rfind('/');
    // "/save.dat" has its slash at 0, so its folder is "/" and not "".
    std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
    std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp.";
    std::string own = std::to_string(::getpid());
    std::vector<std::string> found;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return found;
    }
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        // Exactly "<pid>.<n>" after the prefix, both decimal: nothing else is ours.
        std::string rest = name.substr(prefix.size());
        std::size_t dot = rest.find('.');
        // "4242.1" is accepted; "4242", ".1", "4242.", "4242.1.2", "42a.1" and this process's own
        // pid, whose save may be under way, are not.
        if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size() ||
            rest.find_first_not_of("0123456789.") != std::string::npos ||
            rest.find('.', dot + 1) != std::string::npos || rest.substr(0, dot) == own) {
            continue;
        }
        std::string full = folder;
        full.append("/").append(name);
        struct stat st;
        // lstat: only regular files, never a link, are reported.
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            found.push_back(full);
        }
    }
    ::closedir(dir);
    // Sorted so the list has a stable order.
    std::sort(found.begin(), found.end());
    return found;
}

int RemoveLeftoverTemps(const std::string& path) {
    int removed = 0;
    for (const std::string& temp : FindLeftoverTemps(path)) {
        // Files already gone or not removable are not counted.
        if (::unlink(temp.c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

bool KeepFileCopy(const std::string& from, const std::string& to) {
    std::string source = ResolvePath(from);
    std::string dest = NormaliseSeparators(to);
    // A hard link shares the file without copying and fails when the destination exists, so
    // nothing is ever overwritten.
    if (::link(source.c_str(), dest.c_str()) == 0) {
        SaveStep("copy kept", dest);
        return true;
    }
    // An existing destination or a missing source would fail the copy too, so no copy is tried.
    if (errno == EEXIST || errno == ENOENT || errno == ENOTDIR) {
        return false;
    }
    // No hard link here (a file system without them, or a file of another user where the system protects
    // links): the bytes are copied instead.
    return CopyFileNoReplace(source, dest);
}

bool CopyFileNoReplace(const std::string& from, const std::string& to) {
    std::string dest = NormaliseSeparators(to);
    // Never waits on a FIFO or device put in the file's place; a regular file reads the same either way.
    int in = ::open(ResolvePath(from).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) {
        return false;
    }
    struct stat st;
    // Anything but a regular file is refused with EINVAL.
    int error = ::fstat(in, &st) != 0 ? errno : (S_ISREG(st.st_mode) ? 0 : EINVAL);
    if (error != 0) {
        ::close(in);
        errno = error;
        return false;
    }
    // O_EXCL refuses an existing destination, as the link did.
    int out = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 || (n > 0 && !WriteAll(out, buffer.data(), static_cast<std::size_t>(n)))) {
            error = errno;
            break;
        }
        if (n == 0) {
            break;
        }
    }
    // Flushed so the copy is on disk before SaveStep reports it kept.
    if (error == 0 && ::fsync(out) != 0) {
        error = errno;
    }
    if (::close(out) != 0 && error == 0) {
        error = errno;
    }
    ::close(in);
    if (error != 0) {
        ::unlink(dest.c_str());
        errno = error;
        return false;
    }
    SaveStep("copy kept", dest);
    return true;
}

OsPathKind GetPathKind(const std::string& path) {
    struct stat st;
    // stat follows links: a link to a folder is FOLDER, a dangling link MISSING.
    if (::stat(ResolvePath(path).c_str(), &st) != 0) {
        return OsPathKind::MISSING;
    }
    if (S_ISREG(st.st_mode)) {
        return OsPathKind::FILE;
    }
    return S_ISDIR(st.st_mode) ? OsPathKind::FOLDER : OsPathKind::OTHER;
}

bool IsReadDenied(const std::string& path) {
    // Only a refusal counts; a missing file is not denied.
    return ::access(ResolvePath(path).c_str(), R_OK) != 0 && errno == EACCES;
}

bool RenameFileNoReplace(const std::string& from, const std::string& to) {
    std::string source = ResolvePath(from);
    std::string dest = NormaliseSeparators(to);
    // RENAME_NOREPLACE fails on an existing destination in one step.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // EINVAL or ENOSYS mean the file system lacks the flag; any other error, such as EEXIST, is
    // final.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the no-replace rename: a hard link fails on an existing name just the same.
    if (::link(source.c_str(), dest.c_str()) != 0) {
        return false;
    }
    ::unlink(source.c_str());
    return true;
}

// Reads errno as it is now, so it must come right after the failing call.
std::string LastErrorText() {
    return std::strerror(errno);
}

bool FileExists(const std::string& path) {
    struct stat st;
    // Only a regular file counts; a folder gives false.
    return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

long long GetFileSize(const std::string& path) {
    struct stat st;
    // -1 when stat fails.
    if (::stat(ResolvePath(path).c_str(), &st) != 0) {
        return -1;
    }
    return static_cast<long long>(st.st_size);
}

bool GetFileLastWriteTime(const std::string& path, OsFileTime* time) {
    struct stat st;
    if (::stat(ResolvePath(path).c_str(), &st) != 0) {
        return false;
    }
    time->seconds = st.st_mtim.tv_sec;
    time->nanoseconds = st.st_mtim.tv_nsec;
    return true;
}

bool SetFileLastWriteTime(const std::string& path, const OsFileTime& time) {
    struct timespec times[2];
    // UTIME_OMIT leaves the access time as it is; only the write time is set.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(time.seconds);
    times[1].tv_nsec = static_cast<long>(time.nanoseconds);
    return ::utimensat(AT_FDCWD, ResolvePath(path).c_str(), times, 0) == 0;
}

bool MakeDirectories(const std::string& path) {
    std::string normal = NormaliseSeparators(path);
    // Starts at 1 so "/" is not made alone: "a/b/c" makes "a", "a/b", "a/b/c".
    for (std::size_t i = 1; i <= normal.size(); ++i) {
        if (i == normal.size() || normal[i] == '/') {
            std::string part = normal.substr(0, i);
            // EEXIST is passed over even for a file; the final stat tells whether a folder stands
            // there.
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    struct stat st;
    return ::stat(normal.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RenameFile(const std::string& from, const std::string& to) {
    // Unlike RenameFileNoReplace, an existing destination is replaced.
    return ::rename(ResolvePath(from).c_str(), NormaliseSeparators(to).c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
    return ::unlink(ResolvePath(path).c_str()) == 0;
}

std::string GetExecutableFolder() {
    char buffer[PATH_MAX];
    // Linux's link to the running program; one byte is kept free as in ResolveLinks.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) {
        return std::string();
    }
    std::string exe(buffer, static_cast<std::size_t>(n));
    std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

bool EnterGameFolder(const std::string& folder) {
    std::string path = folder;
    if (path.empty()) {
        // With no folder given: RW2_GAME_DIR when set and non-empty, else the program's folder.
        const char* overrideDir = std::getenv("RW2_GAME_DIR");
        path = (overrideDir != nullptr && overrideDir[0] != '\0') ? overrideDir : GetExecutableFolder();
    }
    // When no folder can be found the working directory stays and the call succeeds.
    if (!path.empty() && ::chdir(path.c_str()) != 0) {
        std::fprintf(stderr, "Cannot enter the game folder %s\n", path.c_str());
        return false;
    }
    return true;
}

std::string GetCommonDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME is taken only when absolute, and as given.
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    std::string home;
    const char* variable = std::getenv("HOME");
    if (variable != nullptr && variable[0] == '/') {
        home = variable;
    } else if (const struct passwd* user = ::getpwuid(::getuid())) {
        // A start without the usual environment (a service, "env -i") still has a home in the user
        // database.
        home = user->pw_dir != nullptr ? user->pw_dir : "";
    }
    // "/home/u//" becomes "/home/u"; a lone "/" stays and is refused below.
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    // Never the system's root: a missing home is no folder to write the players into. Nor a home that
    // does not exist (HOME=/nonexistent for a service): its folders would be made from the root down.
    // Exactly as named: a folder of another letter case is not this home.
    struct stat st;
    if (home.empty() || home[0] != '/' || home == "/" || ::stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return "";
    }
    // Per the XDG base directory default.
    return home + "/.local/share";
}

bool ProbeWritableFolder(const std::string& folder, std::size_t bytes, std::string* reason) {
    if (!MakeDirectories(folder)) {
        // errno is kept before GetPathKind's stat calls can change it.
        int error = errno;
        *reason = GetPathKind(folder) == OsPathKind::MISSING || GetPathKind(folder) == OsPathKind::FOLDER
                      ? std::string("it cannot be made: ") + std::strerror(error)
                      : std::string("something that is not a folder stands in its place");
        return false;
    }
    // The pid in the name keeps two processes' probes apart.
    std::string probe = folder + "/.write-test." + std::to_string(::getpid());
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *reason = std::string("no file can be made in it: ") + std::strerror(errno);
        return false;
    }
    // As many bytes as a save writes, flushed, so a full disk shows here and not at the save.
    std::vector<std::uint8_t> zeros(bytes, 0);
    // Writes the given size and flushes it, so a full disk fails here.
    bool ok = WriteAll(fd, zeros.data(), zeros.size()) && ::fsync(fd) == 0;
    int error = errno;
    ok = (::close(fd) == 0) && ok;
    // The first error met is reported: that of the write or fsync, else that of close.
    error = ok ? 0 : (error != 0 ? error : errno);
    ::unlink(probe.c_str());
    if (!ok) {
        *reason = std::string("a file cannot be written in it: ") + std::strerror(error);
        return false;
    }
    return true;
}

bool IsEnvironmentFlagOn(const char* name) {
    const char* value = std::getenv(name);
    // Unset, "" and "0" are off; any other value, such as "1" or "yes", is on.
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

void SetWriteFailureAfterBytes(long long bytes) {
    // -1 turns the limit off again.
    s_writeFailureAfter = bytes;
}

void SetSaveStepHook(SaveStepHook hook) {
    s_saveStepHook = hook;
}
