// Reads the sound recipes of content/sfx/ (the text format described in content/sfx/README.md) into an
// SfxRecipe. Every mistake in a recipe stops the build with the file, the line and the reason, so a
// typo never turns into a silent or wrong sound in the game.
#pragma once

#include <string>
#include <vector>

#include "tools/sfxbuild/SfxRecipe.h"

class CRecipeParser {
public:
    CRecipeParser();

    // Reads the recipe file and the files it includes into *recipe. False when a file cannot be read
    // or a line is wrong; *error then says "file:line: reason".
    bool ParseFile(const std::string& path, SfxRecipe* recipe, std::string* error);

    // Same for recipe text held in memory; name labels the messages and includes are looked up in
    // baseDir.
    bool ParseText(const std::string& text, const std::string& name, const std::string& baseDir, SfxRecipe* recipe,
                   std::string* error);

private:
    using Tokens = std::vector<std::string>;

    bool ParseInto(const std::string& text, const std::string& name, const std::string& baseDir);
    bool ParseStatement(const Tokens& tokens, const std::string& baseDir);
    bool ParseOutput(const Tokens& tokens);
    bool ParseInstrumentLine(const Tokens& tokens);
    bool ParseReverb(const Tokens& tokens);
    bool ParseEcho(const Tokens& tokens);
    bool ParseNote(const Tokens& tokens);
    bool ParseRun(const Tokens& tokens);
    bool ParseDrone(const Tokens& tokens);
    bool ParseScatter(const Tokens& tokens);
    bool ParseChords(const Tokens& tokens);
    bool ParsePart(const Tokens& tokens);
    bool ParseMelodyLine(const Tokens& tokens);
    bool ParseRhythmLine(const Tokens& tokens);
    bool FinishBlock();

    // The index of a defined instrument, or -1 with an error.
    int FindInstrument(const std::string& name);
    bool Fail(const std::string& reason);

    SfxRecipe* m_recipe = nullptr;
    std::string m_error;
    std::string m_file;
    int m_line = 0;
    int m_includeDepth = 0;
    // The open block: an instrument, or a melody or rhythm part awaiting its "end".
    enum class EBlock { NONE, INSTRUMENT, MELODY, RHYTHM } m_block = EBlock::NONE;
    double m_melodyBeat = 0.0; // beats written so far in the open melody
};
