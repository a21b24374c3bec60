// Keeps Mesa's software GL driver loaded for the whole test program. Mesa loads the driver when the
// host opens its GL context and unloads it when the host shuts down, leaving a few blocks of its own
// behind; once the driver is unloaded the leak checker of the sanitizer build cannot tell whose they are
// and reports them against the test. Pinned, the driver's blocks stay reachable from its own data and
// only leaks of the game's code are reported.
#pragma once

class CGlDriverPin {
public:
    // Loads the driver once with RTLD_NODELETE, so Mesa's later unload leaves it mapped. A machine
    // without that driver loses nothing.
    CGlDriverPin();
};
