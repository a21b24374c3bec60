// The program's entry point: the whole program is one run of the game entry, whose status it returns.
#include "game/shell/CGameEntry.h"

int main() {
    CGameEntry entry;
    return entry.Main();
}
