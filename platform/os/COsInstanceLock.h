// The single-instance lock: a second start of the game must end at once without a window. The lock
// is a file named after the window title, held with flock, so the kernel drops it if the game dies.
#pragma once

#include <string>

class COsInstanceLock {
public:
    COsInstanceLock() = default;
    ~COsInstanceLock();
    COsInstanceLock(const COsInstanceLock&) = delete;
    COsInstanceLock& operator=(const COsInstanceLock&) = delete;

    // Tries to take the lock named by the title in one atomic step. True when this process now holds it;
    // false when another process holds it (or the lock file cannot be opened, logged by the caller).
    bool TryAcquire(const std::string& title);
    // The same with the lock file at `path`. A lock file that exists in a folder this user may not
    // write to is still locked (opened for reading).
    bool TryAcquireFile(const std::string& path);
    // Gives the lock up (the file stays, so the name never races with a delete).
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    // Set when the last TryAcquire failed because another process holds the lock.
    bool IsHeldElsewhere() const { return m_heldElsewhere; }
    // When the last TryAcquire failed for another reason (the lock file cannot be opened or locked):
    // the lock file's path and the system's reason, for the caller's log line.
    const std::string& GetFailedPath() const { return m_failedPath; }
    const std::string& GetFailureReason() const { return m_failureReason; }

    // The lock file's path for a title: $XDG_RUNTIME_DIR, else the temp folder with the user id.
    static std::string LockPathFor(const std::string& title);
    // Tests point the lock files at a folder of their own ("" restores the default).
    static void SetLockFolder(const std::string& folder);

private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
    std::string m_failedPath;
    std::string m_failureReason;
};
