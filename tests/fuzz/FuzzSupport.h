// What the fuzz targets share: one private folder per process that becomes the working directory (the
// game reads its files by relative paths) and the profiles folder, the headless host with its log in
// that folder, and a check that stops the run loudly when a reader breaks its own promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CHeadlessHost;

class CFuzzWorld {
public:
    // The world of this process, made on first use: the folder, the working directory, XDG_DATA_HOME
    // and the initiated host (kept until the process ends; the folder is removed then).
    static CFuzzWorld& Get();

    // Writes size bytes as the file at the relative path (folders created); returns the path.
    std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) const;
    // Removes the file at the relative path if it exists.
    void Remove(const std::string& name) const;
    // Clears the host's log lines and recorded draw calls, so one input's records never pile up.
    void BeginInput() const;
    CHeadlessHost* Host() const { return m_host; }
    // True when some log line of the current input contains the text.
    bool LogContains(const std::string& text) const;

    ~CFuzzWorld();
    CFuzzWorld(const CFuzzWorld&) = delete;
    CFuzzWorld& operator=(const CFuzzWorld&) = delete;

private:
    CFuzzWorld();

    std::string m_madeFolder; // the folder as made, with its unique name
    std::string m_folder;     // the same folder as the readers are given it
    CHeadlessHost* m_host = nullptr;
};

// Stops the process with the condition's text when a reader's promise is broken: the fuzzer records
// the input as a crash, the replay suite fails.
[[noreturn]] void FuzzCheckFailed(const char* condition, const char* file, int line);

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            FuzzCheckFailed(#condition, __FILE__, __LINE__);                                                           \
        }                                                                                                              \
    } while (0)
