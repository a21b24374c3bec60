// Path splitting for derived file names.
#include "engine/assets/PathParts.h"

PathParts SplitPath(const char* path) {
    PathParts parts;
    if (path == nullptr) {
        return parts;
    }
    std::string text = path;
    // Either separator ends the folder, so "a/b\\c.png" gives folder "a/b\\" and name "c.png".
    std::size_t slash = text.find_last_of("/\\");
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    parts.folder = text.substr(0, nameStart);
    std::string name = text.substr(nameStart);
    // The dot is sought in the name only: "x.v2/file" has no extension, "a.tar.gz" gives base
    // "a.tar" and ".gz", and ".cfg" gives an empty base.
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) {
        parts.baseName = name;
    } else {
        parts.baseName = name.substr(0, dot);
        parts.extension = name.substr(dot);
    }
    return parts;
}
