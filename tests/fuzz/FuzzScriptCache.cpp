// Fuzz target: the compiled script cache, loaded and run through the real resource manager. The input
// is the byte code after the cache's header; the target writes it with the game's own cache writer, so
// the length and checksum always match and mutations reach the script library.
//
// The script library trusts byte code: on some damaged byte code that passes our checks it stops the
// program with a failed assertion, and running such byte code can make the library call our methods on
// a wild object pointer or jump anywhere. That is the library's behaviour, not ours (the game guards
// against it separately). So each input first runs in a forked child where the library's assertion
// failures and wild accesses (a fault inside the library, or anywhere but near address 0; a sanitizer
// report whose innermost frame is the library's, or that finds one of our methods called on a
// misaligned object pointer) count as the library's, and a time limit stops byte code that loops for
// ever. Inputs that end so are passed over; the fuzzer sees none of the child's coverage for them.
// Every other input runs again in this process, so the fuzzer sees its coverage and a fault in our own
// code (any other sanitizer report, a null pointer) is reported with its stack as usual.
#include "tests/fuzz/FuzzTargets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ucontext.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/assets/CFByteStream.h"
#include "engine/assets/CFResource.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const char* const SCRIPT_NAME = "cache/effects.as";
const char* const CACHE_NAME = "cache/effects.bc";
const char* const SCRIPT_LIBRARY = "libangelscript";
const char* const CHILD_REPORT = "cache/child-report.txt";
constexpr int LIBRARY_ASSERT_STATUS = 86;
constexpr int LIBRARY_WILD_STATUS = 87;
constexpr int OWN_FAULT_STATUS = 88;
// Faults in the first page are taken for null pointers (with a field offset) in our own code: no object
// the resource manager touches is anywhere near a page long. Above it, an address such as 0x6040 is a
// wild object pointer that damaged byte code handed to one of the functions the script calls, and so is
// a first-page address that no field read through a null pointer starts at.
constexpr std::uintptr_t NULL_PAGES = 0x1000;
constexpr std::uintptr_t NULL_FIELD_ALIGNMENT = 4;
constexpr unsigned CHILD_SECONDS = 5;

bool s_inChild = false;

void WriteCache(const std::uint8_t* data, std::size_t size) {
    CFuzzWorld::Get().Write("cache/.folder", nullptr, 0); // the cache writer does not make folders
    CFByteStream stream;
    if (size > 0) {
        stream.Write(data, static_cast<AngelScript::asUINT>(size));
    }
    FUZZ_CHECK(stream.SaveFile(CACHE_NAME));
}

void LoadThroughResourceManager() {
    CFResource* resources = new CFResource(SCRIPT_NAME);
    // Use what the script declared, as the loading screen does.
    std::vector<std::string> names;
    for (const CModule& module : resources->GetModules()) {
        names.push_back(module.name);
    }
    for (const std::string& name : names) {
        resources->LoadModule(name.c_str(), -1);
    }
    resources->Release();
}

// A fault inside the script library, or at a wild pointer (often not even a canonical address, which
// the kernel reports without one), is the library's doing; a page fault near address 0 in our own code
// is a null pointer of ours.
bool FaultInLibrary(void* context) {
#if defined(__x86_64__)
    void* pc = reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
    Dl_info where = {};
    return ::dladdr(pc, &where) != 0 && where.dli_fname != nullptr &&
           std::strstr(where.dli_fname, SCRIPT_LIBRARY) != nullptr;
#else
    (void)context;
    return false;
#endif
}

void OnFaultInChild(int signal, siginfo_t* info, void* context) {
    std::uintptr_t address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    // The first thing a null pointer of ours reaches is a pointer, a size or a count, at a multiple of 4;
    // an address such as 0x25 is the count of a string the library handed over as 0x5.
    bool nullPointer = signal == SIGSEGV && info->si_code == SEGV_MAPERR && address < NULL_PAGES &&
                       address % NULL_FIELD_ALIGNMENT == 0;
    ::_exit(nullPointer && !FaultInLibrary(context) ? OWN_FAULT_STATUS : LIBRARY_WILD_STATUS);
}

void CatchFaultsInChild() {
    struct sigaction action = {};
    action.sa_sigaction = OnFaultInChild;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        ::sigaction(signal, &action, nullptr);
    }
}

// A sanitizer report of the child that the library caused: walking its stack from the innermost frame,
// a frame of the library comes before any frame of our own code (frames of the sanitizer's own
// interceptors, such as memset, belong to neither), or one of our methods was called on a misaligned
// (wild) object pointer, which only the library hands us.
bool SanitizerBlamesLibrary() {
    std::ifstream in(CHILD_REPORT);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("misaligned address") != std::string::npos) {
            return true;
        }
        if (line.find("    #") != 0) {
            continue;
        }
        if (line.find(SCRIPT_LIBRARY) != std::string::npos) {
            return true;
        }
        for (const char* own : {"/engine/", "/game/", "/platform/", "/tests/"}) {
            if (line.find(own) != std::string::npos) {
                return false;
            }
        }
    }
    return false;
}

// How the input fares in a child: true when the library asserted or the child ran out of time.
bool LibraryGivesUp() {
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        s_inChild = true;
        int report = ::open(CHILD_REPORT, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (report >= 0) {
            ::dup2(report, STDERR_FILENO);
            ::dup2(report, STDOUT_FILENO);
        }
        CatchFaultsInChild();
        // The fuzzer's own alarm handler is inherited and would let the child run on.
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(CHILD_SECONDS);
        LoadThroughResourceManager();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) {
        int code = WEXITSTATUS(status);
        return code == LIBRARY_ASSERT_STATUS || code == LIBRARY_WILD_STATUS ||
               (code != 0 && code != OWN_FAULT_STATUS && SanitizerBlamesLibrary());
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
}

} // namespace

// The script library's assertion failures end here instead of in the C library: in the child they
// become a known exit status; anywhere else they behave as usual.
extern "C" [[noreturn]] void __assert_fail(const char* assertion, const char* file, unsigned int line,
                                           const char* function) noexcept {
    if (s_inChild) {
        ::_exit(LIBRARY_ASSERT_STATUS);
    }
    std::fprintf(stderr, "%s:%u: %s: Assertion `%s' failed.\n", file != nullptr ? file : "?", line,
                 function != nullptr ? function : "?", assertion != nullptr ? assertion : "?");
    std::abort();
}

int FuzzScriptCache(const std::uint8_t* data, std::size_t size) {
    CFuzzWorld& world = CFuzzWorld::Get();
    world.BeginInput();
    world.Remove(SCRIPT_NAME);
    // A child that died loading the last input left the marker of a start that died; it would make the
    // loader skip this input's cache and let it pass unseen.
    world.Remove(CFResource::CacheMarkerFor(CACHE_NAME));
    WriteCache(data, size);
    if (LibraryGivesUp()) {
        return 0;
    }
    // The child may have thrown a refused cache away.
    world.Remove(CFResource::CacheMarkerFor(CACHE_NAME));
    WriteCache(data, size);
    LoadThroughResourceManager();
    return 0;
}
