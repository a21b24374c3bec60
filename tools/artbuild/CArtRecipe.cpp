// Reading art recipes: lines into tokens (comments, continuations, parentheses and quotes), tokens into
// nested blocks, includes expanded in place, then one pass that checks what can be checked before drawing.
#include "tools/artbuild/CArtRecipe.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Limits how deep includes may nest: the recipe itself is read at depth 0 and each include adds 1,
// so a file at depth 16 may not include another. Going past the limit is reported with the same
// message as an include cycle.
constexpr int MAX_INCLUDE_DEPTH = 16;

// Commands that open a block, which must be closed by "end". "else" is not listed because it only
// switches an open "if" to its second body.
const char* const BLOCK_COMMANDS[] = {"picture", "define", "cell", "for", "if", "group"};

// Names that Validate accepts without a define, and that a define may not take as its own name.
const char* const BUILT_IN_COMMANDS[] = {
    // structure
    "let", "define", "include", "picture", "sheet", "cell", "for", "if", "else", "end", "group",
    // transforms
    "translate", "rotate", "scale",
    // shapes
    "rect", "rrect", "circle", "ellipse", "poly", "line", "ngon", "star", "arc", "path",
    // paints
    "fill", "stroke", "shadow", "glow", "inner", "noise", "clip", "background"};

bool IsBlock(const std::string& command) {
    return std::find(std::begin(BLOCK_COMMANDS), std::end(BLOCK_COMMANDS), command) != std::end(BLOCK_COMMANDS);
}

// Accepts a letter or '_' first, then letters, digits or '_'. For example "_a1" passes, while "1a"
// and the empty string fail. The unsigned char casts keep the <cctype> calls defined for bytes
// above 127.
bool IsIdentifier(const std::string& word) {
    if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_')) {
        return false;
    }
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// A token keeps its position in the logical line: offset is its first character and end is one
// past its last. "let" and "if" use these positions to cut the rest of the line out with its inner
// spacing intact.
struct SToken {
    std::string text;
    std::size_t offset;
    std::size_t end;
};

// Splits one logical line into tokens. A '#' that starts a token and is followed by a space or the end
// of the line begins a comment ("#f0c040" is a colour). Returns false with a reason on unbalanced
// parentheses or quotes.
bool Tokenise(const std::string& line, std::vector<SToken>* tokens, std::string* reason) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        // A '#' starts a comment only at the start of a token and only if a space or the end of
        // the line follows it. So "fill #f0c040 # gold" gives the tokens "fill" and "#f0c040".
        if (line[i] == '#' && (i + 1 >= line.size() || std::isspace(static_cast<unsigned char>(line[i + 1])))) {
            break;
        }
        std::size_t start = i;
        int depth = 0;
        bool quoted = false;
        // Spaces split tokens only outside quotes and parentheses, so "rgb(1, 2, 3)" and "\"a b\""
        // each stay one token.
        while (i < line.size()) {
            char c = line[i];
            if (quoted) {
                // Inside quotes, the next '"' ends the quote and every other character is skipped.
                // There is no escape, and parentheses inside quotes do not change the depth.
                quoted = c != '"';
            } else if (c == '"') {
                quoted = true;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')') {
                // A ')' with no open '(' fails at once, before the token ends.
                if (--depth < 0) {
                    *reason = "')' without '('";
                    return false;
                }
            } else if (depth == 0 && std::isspace(static_cast<unsigned char>(c))) {
                break;
            }
            ++i;
        }
        if (quoted) {
            *reason = "the closing '\"' is missing";
            return false;
        }
        if (depth > 0) {
            *reason = "')' is missing";
            return false;
        }
        tokens->push_back({line.substr(start, i - start), start, i});
    }
    return true;
}

// Rewrites the arguments of "for NAME = A... to B... [step C...]" as NAME = A to B [step C], each bound
// joined into one expression; leaves them alone when "to" is missing (the check reports it).
void JoinRange(std::vector<std::string>* args) {
    // args[0] is NAME and args[1] is "=", so the search for "to" starts at index 2. The caller has
    // already checked that there are at least 2 args.
    auto to = std::find(args->begin() + 2, args->end(), "to");
    if (to == args->end()) {
        return;
    }
    // The search for "step" starts after "to". When there is no "step", step equals end and the
    // upper bound takes every remaining word. For example, "k = 0 to n - 1 step 2" becomes {k, =,
    // "0", to, "n - 1", step, "2"}.
    auto step = std::find(to + 1, args->end(), "step");
    auto join = [](std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator until) {
        std::string text;
        for (auto it = from; it != until; ++it) {
            text += text.empty() ? *it : " " + *it;
        }
        return text;
    };
    std::vector<std::string> joined = {(*args)[0], "=", join(args->begin() + 2, to), "to", join(to + 1, step)};
    if (step != args->end()) {
        joined.push_back("step");
        joined.push_back(join(step + 1, args->end()));
    }
    // If a bound is empty, as in "for k = to 5", the original args are kept so that Validate
    // reports the bad form.
    for (const std::string& part : joined) {
        if (part.empty()) {
            return;
        }
    }
    *args = joined;
}

// Keeps the trailing slash, so "art/ui.recipe" gives "art/" and a bare name gives "". Included
// names are resolved against this folder.
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Trailing '\r' is removed along with other trailing spaces. This lets CRLF files work, and it
// means the '\' continuation test sees the real last character.
std::string TrimRight(const std::string& s) {
    std::size_t end = s.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) {
        --end;
    }
    return s.substr(0, end);
}

// The file is read in binary mode, so the bytes arrive unchanged. The result is false when the
// file cannot be opened or the read goes bad.
bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return !in.bad();
}

} // namespace

bool CArtRecipe::IsBuiltIn(const std::string& command) {
    return std::find(std::begin(BUILT_IN_COMMANDS), std::end(BUILT_IN_COMMANDS), command) !=
           std::end(BUILT_IN_COMMANDS);
}

// Only the first error is kept, because later failures while unwinding would otherwise overwrite
// it. A line of 0 leaves out the line part, giving "file: reason".
bool CArtRecipe::Fail(const std::string& file, int line, const std::string& reason) {
    if (m_error.empty()) {
        m_error = line > 0 ? file + ":" + std::to_string(line) + ": " + reason : file + ": " + reason;
    }
    return false;
}

// The state is cleared before calling Fail, because Fail writes nothing while an error from an
// earlier load is still stored.
bool CArtRecipe::Load(const std::string& path) {
    std::string text;
    if (!ReadFile(path, &text)) {
        m_statements.clear();
        m_files.clear();
        m_error.clear();
        return Fail(path, 0, "cannot read the recipe");
    }
    return Parse(text, path);
}

// Parsing and checking both run on a reset state. On any failure the statements are emptied, so no
// half-read recipe is left behind.
bool CArtRecipe::Parse(const std::string& text, const std::string& fileName) {
    m_statements.clear();
    m_files.clear();
    m_includeStack.clear();
    m_error.clear();
    if (!ParseText(text, fileName, 0, &m_statements) || !Validate(m_statements, nullptr, false)) {
        m_statements.clear();
        return false;
    }
    return true;
}

// m_files records every file read, with the recipe itself first. m_includeStack holds only the
// chain of files now being read, which is what the cycle check compares against.
bool CArtRecipe::ParseText(const std::string& text, const std::string& fileName, int depth,
                           std::vector<CArtStatement>* out) {
    m_files.push_back(fileName);
    m_includeStack.push_back(fileName);

    // Open blocks: the statement being filled and whether its "else" part is current.
    struct SOpen {
        CArtStatement statement;
        bool inElse;
    };
    std::vector<SOpen> open;
    // Gives the list that the next statement goes into: out at the top level, otherwise the body
    // or else-body of the innermost open block.
    auto current = [&]() -> std::vector<CArtStatement>* {
        if (open.empty()) {
            return out;
        }
        SOpen& top = open.back();
        return top.inElse ? &top.statement.elseBody : &top.statement.body;
    };

    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        // A statement reports the line it starts on, even when continuation lines follow it.
        int firstLine = lineNumber;
        std::string line = TrimRight(raw);
        // A line ending in '\' continues on the next one.
        while (!line.empty() && line.back() == '\\') {
            line.pop_back();
            if (!std::getline(lines, raw)) {
                break;
            }
            ++lineNumber;
            line += " " + TrimRight(raw);
        }
        std::vector<SToken> tokens;
        std::string reason;
        if (!Tokenise(line, &tokens, &reason)) {
            return Fail(fileName, firstLine, reason);
        }
        if (tokens.empty()) {
            continue;
        }
        CArtStatement statement;
        statement.command = tokens[0].text;
        statement.file = fileName;
        statement.line = firstLine;
        const std::string& command = statement.command;

        if (command == "let" || command == "if") {
            // The expression is the rest of the line, spaces allowed: "let inner = w - 2 * border".
            std::size_t exprToken = command == "let" ? 3 : 1;
            if (command == "let") {
                if (tokens.size() < 4 || tokens[2].text != "=") {
                    return Fail(fileName, firstLine, "write 'let NAME = VALUE'");
                }
                statement.args.push_back(tokens[1].text);
            } else if (tokens.size() < 2) {
                return Fail(fileName, firstLine, "'if' needs a condition");
            }
            std::size_t from = tokens[exprToken].offset;
            // The cut runs from the first expression token to the end of the last token. Inner
            // spacing is kept and a trailing comment is dropped, so "let a = w - 2 # x" gives
            // {"a", "w - 2"}.
            statement.args.push_back(line.substr(from, tokens.back().end - from));
        } else {
            for (std::size_t i = 1; i < tokens.size(); ++i) {
                statement.args.push_back(tokens[i].text);
            }
        }
        // Only the range form is joined; "for NAME in ..." keeps its words as separate values.
        if (command == "for" && statement.args.size() >= 2 && statement.args[1] == "=") {
            // "for k = 0 to n - 1 step 2": the bounds may be written with spaces, like a let.
            JoinRange(&statement.args);
        }

        if (command == "end") {
            if (!statement.args.empty()) {
                return Fail(fileName, firstLine, "'end' takes nothing after it");
            }
            if (open.empty()) {
                return Fail(fileName, firstLine, "'end' without an open block");
            }
            // A block enters its parent's list only when it is closed, and it is moved in together
            // with all the nested statements it has collected.
            CArtStatement done = std::move(open.back().statement);
            open.pop_back();
            current()->push_back(std::move(done));
            continue;
        }
        // Each "if" accepts a single "else"; a second one fails because inElse is already set.
        if (command == "else") {
            if (open.empty() || open.back().statement.command != "if" || open.back().inElse) {
                return Fail(fileName, firstLine, "'else' without an open 'if'");
            }
            open.back().inElse = true;
            continue;
        }
        // The included statements go straight into out at this point, so they sit in place of the
        // include line. That is also why include is allowed only at the top level.
        if (command == "include") {
            if (!open.empty()) {
                return Fail(fileName, firstLine, "'include' belongs at the top level");
            }
            if (statement.args.size() != 1) {
                return Fail(fileName, firstLine, "write 'include FILE'");
            }
            std::string name = statement.args[0];
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
                name = name.substr(1, name.size() - 2);
            }
            std::string path = FolderOf(fileName) + name;
            // Fails when nesting goes past MAX_INCLUDE_DEPTH, or when the path is already on the
            // chain of files being read, as with a.recipe including b.recipe which includes
            // a.recipe.
            if (depth + 1 > MAX_INCLUDE_DEPTH ||
                std::find(m_includeStack.begin(), m_includeStack.end(), path) != m_includeStack.end()) {
                return Fail(fileName, firstLine, "'" + path + "' includes itself");
            }
            std::string included;
            if (!ReadFile(path, &included)) {
                return Fail(fileName, firstLine, "cannot read the included file '" + path + "'");
            }
            if (!ParseText(included, path, depth + 1, out)) {
                return false;
            }
            continue;
        }
        if (IsBlock(command)) {
            open.push_back({std::move(statement), false});
            continue;
        }
        current()->push_back(std::move(statement));
    }
    // Only the innermost unclosed block is reported, at the line that opened it.
    if (!open.empty()) {
        const CArtStatement& s = open.back().statement;
        return Fail(fileName, s.line, "'" + s.command + "' is never closed by 'end'");
    }
    m_includeStack.pop_back();
    return true;
}

// Only top-level statements are searched, because Validate allows define nowhere else. The first
// match wins. Since Validate runs after the whole text is parsed, a define may be called above the
// place where it is written.
const CArtStatement* CArtRecipe::FindDefine(const std::string& name) const {
    for (const CArtStatement& s : m_statements) {
        if (s.command == "define" && !s.args.empty() && s.args[0] == name) {
            return &s;
        }
    }
    return nullptr;
}

// Returns the picture paths of the top-level statements, in the order they are written.
std::vector<std::string> CArtRecipe::PicturePaths() const {
    std::vector<std::string> paths;
    for (const CArtStatement& s : m_statements) {
        if (s.command == "picture" && !s.args.empty()) {
            paths.push_back(s.args[0]);
        }
    }
    return paths;
}

// parent is null only for the top-level list. The defined and pictures sets are local to each
// list, which is enough because define and picture are rejected everywhere below the top level.
bool CArtRecipe::Validate(const std::vector<CArtStatement>& statements, const CArtStatement* parent, bool inPicture) {
    std::set<std::string> defined;
    std::set<std::string> pictures;
    for (const CArtStatement& s : statements) {
        const std::string& c = s.command;
        auto fail = [&](const std::string& reason) { return Fail(s.file, s.line, reason); };

        if (parent == nullptr) {
            if (c != "let" && c != "define" && c != "picture") {
                return fail("'" + c + "' belongs inside a picture or a define (the top level holds let, " +
                            "define, include and picture)");
            }
        } else if (c == "define" || c == "picture") {
            return fail("'" + c + "' belongs at the top level");
        }

        if (c == "define") {
            if (s.args.empty() || !IsIdentifier(s.args[0])) {
                return fail("write 'define NAME PARAMETERS...'");
            }
            if (IsBuiltIn(s.args[0])) {
                return fail("'" + s.args[0] + "' is a built-in command and cannot be redefined");
            }
            if (!defined.insert(s.args[0]).second) {
                return fail("'" + s.args[0] + "' is defined twice");
            }
            std::set<std::string> params;
            for (std::size_t i = 1; i < s.args.size(); ++i) {
                if (!IsIdentifier(s.args[i]) || !params.insert(s.args[i]).second) {
                    return fail("bad or repeated parameter '" + s.args[i] + "' of '" + s.args[0] + "'");
                }
            }
        } else if (c == "picture") {
            // The build finds a recipe's outputs by reading its own picture lines.
            if (s.file != m_files.front()) {
                return fail("pictures belong in the recipe itself, not in an included file");
            }
            if (s.args.size() != 3) {
                return fail("write 'picture PATH WIDTH HEIGHT'");
            }
            // A picture path must be relative, contain no "..", and end in ".png" with at least
            // one character before it. "ui/button.png" passes, while "/x.png", "../x.png" and
            // ".png" fail.
            if (s.args[0].find("..") != std::string::npos || s.args[0].front() == '/' || s.args[0].size() < 5 ||
                s.args[0].compare(s.args[0].size() - 4, 4, ".png") != 0) {
                return fail("a picture path is a relative path ending in .png, not '" + s.args[0] + "'");
            }
            if (!pictures.insert(s.args[0]).second) {
                return fail("the picture '" + s.args[0] + "' is written twice");
            }
        } else if (c == "let") {
            if (s.args.size() != 2 || !IsIdentifier(s.args[0])) {
                return fail("write 'let NAME = VALUE'");
            }
        } else if (c == "for") {
            // After JoinRange, a valid range has exactly 5 args, or 7 when "step" is present. The
            // list form, such as "for c in red green", needs at least one value.
            bool range = s.args.size() >= 5 && s.args[1] == "=" && s.args[3] == "to" &&
                         (s.args.size() == 5 || (s.args.size() == 7 && s.args[5] == "step"));
            bool list = s.args.size() >= 3 && s.args[1] == "in";
            if (s.args.empty() || !IsIdentifier(s.args[0]) || (!range && !list)) {
                return fail("write 'for NAME = FIRST to LAST [step STEP]' or 'for NAME in VALUES...'");
            }
        } else if ((c == "sheet" || c == "cell") && !inPicture) {
            return fail("'" + c + "' belongs inside a picture or a define");
        } else if (c == "sheet" && s.args.size() != 4) {
            return fail("write 'sheet CELL_WIDTH CELL_HEIGHT COLUMNS ROWS'");
        } else if (c == "cell" && s.args.size() != 1) {
            return fail("write 'cell INDEX'");
        } else if (!IsBuiltIn(c) && FindDefine(c) == nullptr) {
            return fail("unknown command '" + c + "'");
        }

        // A define may be called from a picture, so its body may hold sheets and cells (checked when drawn).
        bool bodyInPicture = inPicture || c == "picture" || c == "define";
        // Every body and else-body is checked with s as its parent. This is how a define or
        // picture nested at any depth is rejected.
        if (!Validate(s.body, &s, bodyInPicture) || !Validate(s.elseBody, &s, bodyInPicture)) {
            return false;
        }
    }
    return true;
}
