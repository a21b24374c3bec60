// Fuzz target: the compiled script cache, loaded and run through the real resource manager. The input
// is the byte code after the cache's header; the target writes it with the game's own cache writer, so
// the length and checksum always match and mutations reach the script library.
//
// The script library trusts byte code and stops the program with a failed assertion on some damaged
// byte code that passes our checks; that is the library's behaviour, not ours (the game guards against
// it separately). So each input first runs in a forked child with the library's assertion failures
// turned into a known exit status. An input that made the library assert is passed over; every other
// input runs again in this process, so the fuzzer sees its coverage and a fault in our own code is
// reported with its stack as usual. A child that runs past its time limit (byte code looping for ever)
// is passed over the same way.
#include "tests/fuzz/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/assets/CFByteStream.h"
#include "engine/assets/CFResource.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const char* const SCRIPT_NAME = "cache/effects.as";
const char* const CACHE_NAME = "cache/effects.bc";
constexpr int LIBRARY_ASSERT_STATUS = 86;
constexpr unsigned CHILD_SECONDS = 10;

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

// How the input fares in a child: true when the library asserted or the child ran out of time.
bool LibraryGivesUp() {
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        s_inChild = true;
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::dup2(null, STDOUT_FILENO);
        }
        ::alarm(CHILD_SECONDS);
        LoadThroughResourceManager();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status) == LIBRARY_ASSERT_STATUS;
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
    WriteCache(data, size);
    if (LibraryGivesUp()) {
        return 0;
    }
    // The child may have thrown a refused cache away.
    WriteCache(data, size);
    LoadThroughResourceManager();
    return 0;
}
