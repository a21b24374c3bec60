// The game folder as the working directory of a benchmark, with the resource script copied to a
// private folder (its compiled cache there) and the single-instance lock kept there too.
#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/os/COsInstanceLock.h"

struct BenchFolder {
    std::filesystem::path folder;
    std::string script;
    std::filesystem::path previous;
    BenchFolder() {
        folder = std::filesystem::temp_directory_path() / ("rw2bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        script = (folder / "effects.as").string();
        std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", script,
                                   std::filesystem::copy_options::overwrite_existing);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(RW_GAME_DIR);
        COsInstanceLock::SetLockFolder(folder.string());
    }
    ~BenchFolder() {
        COsInstanceLock::SetLockFolder("");
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
};
