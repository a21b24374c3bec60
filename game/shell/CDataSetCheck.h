// What a start needs from the data set besides the resource script running: the modules the screens
// load, the fonts and the text table the script declares, and a levels file with every level the game
// plays. Damage to any of them would leave a game that cannot be played (blank buttons and labels, texts
// drawn as solid bars, a Play that goes nowhere, a dialog or a board that never shows), so the entry ends
// such a start with the fault found here. The checks read little: the font headers and the state the
// resource manager, the fonts and the level store kept from their own reading. A single missing picture
// or sound is not their business.
#pragma once

#include <string>

class CFResource;
class CLevelStore;

class CDataSetCheck {
public:
    // The first module a screen loads (the start's own, the menu's, the map's, every level's and its
    // stages', the dialogs over the play, the bonus boards' own, the songs', the trophy room's and the
    // windows the screens open) that the resource script does not declare; "" when the script declares
    // them all.
    static std::string FirstMissingModule(CFResource& resources);
    // The first fault of the fonts and the text table the resource script declared, naming the file
    // ("the font file \"<name>\" is truncated", "the text table \"<name>\" is not in UTF-16 format", "the
    // text table \"<name>\" has no text 423, which the resource script binds to \"<key>\""); "" when every
    // font file can be read, its page images are there, and the text table holds every text the script
    // binds to a line of it.
    static std::string FontAndTextFault(CFResource& resources);
    // The first font whose page image the host could not make a texture of ("the font file \"<name>\" has
    // a page image \"<page>\" that cannot be decoded (<why>)"); "" when every page of every font loaded.
    // A font not made yet is made here, as its first use would make it; one made already is not read
    // again, so the pages the start has drawn with are not decoded twice.
    static std::string FontPageFault(CFResource& resources);
    // The levels file's first fault as the store read it, or that it holds fewer levels than the game
    // plays, naming the file; "" when it holds them all.
    static std::string LevelsFault(const CLevelStore& levels);
};
