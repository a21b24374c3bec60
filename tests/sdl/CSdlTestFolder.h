// A fresh temporary folder for one SDL test (log, pictures, sounds), removed with its contents at the
// end. The SDL tests keep their own helper: the shared test support is built around the headless host,
// which the SDL test program does not link.
#pragma once

#include <string>

class CSdlTestFolder {
public:
    CSdlTestFolder();
    ~CSdlTestFolder();
    CSdlTestFolder(const CSdlTestFolder&) = delete;
    CSdlTestFolder& operator=(const CSdlTestFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of a file inside the folder.
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // Writes a file inside the folder (parent folders created); returns its path.
    std::string Write(const std::string& name, const std::string& contents) const;

private:
    std::string m_path;
};
