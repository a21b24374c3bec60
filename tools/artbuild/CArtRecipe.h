// An art recipe read from content/art/: the parsed lines of one recipe file and of the files it includes.
// Parsing checks the structure (blocks closed, commands known, pictures at the top level) so that a typo
// fails the build with the file and line; argument values are checked when the pictures are drawn.
#pragma once

#include <string>
#include <vector>

#include "tools/artbuild/CArtStatement.h"

class CArtRecipe {
public:
    // Reads and parses the recipe file at path (includes are found relative to it). On failure returns
    // false and Error() holds one line "file:line: reason" (or "file: reason" when it cannot be read).
    bool Load(const std::string& path);
    // Parses recipe text as if read from the file name given (used for messages and to find includes).
    bool Parse(const std::string& text, const std::string& fileName);

    // The reason of the last failed Load or Parse; empty after a success.
    const std::string& Error() const { return m_error; }
    // The top-level lines, includes expanded in place.
    const std::vector<CArtStatement>& Statements() const { return m_statements; }
    // The sub-recipe of that name, or null. Valid while the recipe lives.
    const CArtStatement* FindDefine(const std::string& name) const;
    // Output paths of the pictures, in recipe order, as written (relative to the game folder).
    std::vector<std::string> PicturePaths() const;
    // Every file read: the recipe first, then its includes.
    const std::vector<std::string>& Files() const { return m_files; }

    // True for the words the painter itself understands (shapes, paints, blocks, transforms).
    static bool IsBuiltIn(const std::string& command);

private:
    bool ParseText(const std::string& text, const std::string& fileName, int depth, std::vector<CArtStatement>* out);
    bool Validate(const std::vector<CArtStatement>& statements, const CArtStatement* parent, bool inPicture);
    bool Fail(const std::string& file, int line, const std::string& reason);

    std::vector<CArtStatement> m_statements;
    std::vector<std::string> m_files;
    std::vector<std::string> m_includeStack;
    std::string m_error;
};
