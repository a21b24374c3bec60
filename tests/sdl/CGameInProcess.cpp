// The whole game in-process on the real host, for the real-window tests.
#include "tests/sdl/CGameInProcess.h"

#include <filesystem>
#include <utility>
#include <vector>

#include <SDL_syswm.h>

#include "engine/app/CFEngine.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CMainMenu.h"
#include "platform/host/sdl/CSdlHost.h"
#include "tests/support/TestFiles.h"

namespace {

// The stop test of the run in progress, which StepFrame calls after every frame; it is null
// outside RunUntil. StepFrame is a plain function handed to the host, so the test has to live
// here.
std::function<bool()> s_stop;

bool StepFrame() {
    // The engine's frame runs first, so the stop test always sees the state after the frame; true
    // from either side ends the host's loop.
    bool quit = CFEngine::FrameFunc();
    return quit || (s_stop && s_stop());
}

} // namespace

CGameInProcess::CGameInProcess(std::string folder) : m_folder(std::move(folder)) {}

CGameInProcess::~CGameInProcess() {
    // Clears the stop test so no later frame calls a lambda that refers to a finished run's
    // locals.
    s_stop = nullptr;
}

CFEngine* CGameInProcess::Engine() const {
    return m_entry != nullptr ? m_entry->GetEngine() : nullptr;
}

CSdlHost* CGameInProcess::Host() const {
    return CSdlHost::Get();
}

bool CGameInProcess::StartUp() {
    const std::string script = m_folder + "/effects.as";
    std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", script,
                               std::filesystem::copy_options::overwrite_existing);
    m_entry = std::make_unique<CGameEntry>();
    m_entry->SetGameFolder(RW_GAME_DIR);
    m_entry->SetLogFile(m_folder + "/game.log");
    m_entry->SetScriptFile(script);
    if (!m_entry->StartUp()) {
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Both a failed query and a non-X11 window report failure, and m_xWindow then stays 0.
    if (SDL_GetWindowWMInfo(Host()->GetWindow(), &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    m_xWindow = info.info.x11.window;
    return true;
}

CMainMenu* CGameInProcess::WaitForTheMenu() {
    CMainMenu* menu = nullptr;
    // Needs a successful StartUp, since Engine() is null before it. The assignment keeps the last
    // cast, so the result is null when the frame limit ends the run first.
    RunUntil([&] { return (menu = dynamic_cast<CMainMenu*>(Engine()->GetScreen())) != nullptr; });
    return menu;
}

bool CGameInProcess::RunUntil(const std::function<bool()>& done, int limit) {
    int frames = 0;
    bool reached = false;
    s_stop = [&] {
        reached = done();
        // `done` is checked before the frame count, so with limit 3 a condition that first holds
        // on frame 3 still counts as reached.
        return reached || ++frames >= limit;
    };
    Host()->SetStateFunc(HOST_FUNC_FRAME, StepFrame);
    Host()->Start();
    // Reset before `reached` and `frames` go out of scope.
    s_stop = nullptr;
    return reached;
}

void CGameInProcess::RunFrames(int n) {
    int left = n;
    // With n = 3, `left` goes 2, 1, 0 and the run stops after the third frame; an n of 0 or less
    // still runs one frame.
    RunUntil([&] { return --left <= 0; });
}

std::int32_t CGameInProcess::StoredMusicVolume(const std::string& data) {
    std::vector<std::uint8_t> file = ReadBinaryFile(data + "/Hollowmere/Runeweave 2/profiles.dat");
    return file.size() == ProfilesFileImage::SIZE
               ? RecordBytes::ReadI32(file.data() + ProfilesFileHeader::SIZE, PlayerProfile::OFFSET_MUSIC_VOLUME)
               : -1;
}
