// Splitting a data-set path into drive, folder, base name and extension, the way the game derives file
// names from one another: a picture's mask ("m_<name>.gif"), a font's page images ("<name>_000.png"),
// the resource script's compiled cache. Paths may use '/' or '\\'; there is never a drive on Linux.
#pragma once

#include <string>

struct PathParts {
    std::string drive;     // always empty here
    std::string folder;    // up to and including the last separator, or empty
    std::string baseName;  // the file name without its extension
    std::string extension; // from the last '.' of the file name on, including the '.', or empty
};

// The parts of path; a null path gives empty parts. drive + folder + baseName + extension == path.
PathParts SplitPath(const char* path);
