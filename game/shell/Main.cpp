// The program's entry.
#include "platform/host/Hge.h"

int main() {
    return 0;
}
