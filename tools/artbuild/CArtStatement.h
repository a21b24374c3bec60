// One line of an art recipe after parsing: its command word, its argument texts (evaluated only when the
// picture is drawn, since they may use variables), and for blocks the lines up to the matching "end".
#pragma once

#include <string>
#include <vector>

struct CArtStatement {
    std::string command;
    // Whitespace-separated arguments; a parenthesised or quoted argument may contain spaces. For "let" and
    // "if" the expression is one argument holding the rest of the line.
    std::vector<std::string> args;
    // Lines of a block (picture, define, cell, for, if, group) and the "else" lines of an "if".
    std::vector<CArtStatement> body;
    std::vector<CArtStatement> elseBody;
    // Where the line was written, for error messages: the recipe path as given and the 1-based line.
    std::string file;
    int line = 0;
};
