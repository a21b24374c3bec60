// The single-instance lock over flock on a lock file.
#include "platform/os/COsInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Set by SetLockFolder; empty means LockPathFor picks the default folder.
std::string s_lockFolder;

// Makes the title one file name: '/', '\\' and NUL become '_', so "A/B" gives "A_B", and an empty
// title gives "game".
std::string SafeName(const std::string& title) {
    std::string out;
    for (char c : title) {
        out += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
    }
    return out.empty() ? std::string("game") : out;
}

} // namespace

COsInstanceLock::~COsInstanceLock() {
    Release();
}

std::string COsInstanceLock::LockPathFor(const std::string& title) {
    if (!s_lockFolder.empty()) {
        return s_lockFolder + "/" + SafeName(title) + ".lock";
    }
    // Used only when absolute and writable; the folder belongs to one user, so the name needs no
    // user id.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && ::access(runtime, W_OK) == 0) {
        return std::string(runtime) + "/" + SafeName(title) + ".lock";
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
    // The temp folder is shared, so the user id keeps users apart: "/tmp/Game-1000.lock".
    return folder + "/" + SafeName(title) + "-" + std::to_string(::getuid()) + ".lock";
}

void COsInstanceLock::SetLockFolder(const std::string& folder) {
    s_lockFolder = folder;
}

bool COsInstanceLock::TryAcquire(const std::string& title) {
    return TryAcquireFile(LockPathFor(title));
}

bool COsInstanceLock::TryAcquireFile(const std::string& path) {
    // The status of an earlier try is cleared, so the getters only ever describe this try.
    m_heldElsewhere = false;
    m_failedPath.clear();
    m_failureReason.clear();
    // Already held: true without opening path, even when path names another file.
    if (m_fd >= 0) {
        return true;
    }
    int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    // flock needs no write access, so a file that cannot be opened for writing is opened read-only
    // and locked all the same.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        m_failedPath = path;
        m_failureReason = std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a held lock fail at once; a signal interrupting the call retries it.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        // EWOULDBLOCK means another holder; then no path or reason is recorded, as that is no
        // failure of the file.
        m_heldElsewhere = (errno == EWOULDBLOCK);
        if (!m_heldElsewhere) {
            m_failedPath = path;
            m_failureReason = std::strerror(errno);
        }
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void COsInstanceLock::Release() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        // The descriptor is closed, so the flock is gone even without the explicit unlock; m_fd =
        // -1 makes IsHeld false.
        m_fd = -1;
    }
}
