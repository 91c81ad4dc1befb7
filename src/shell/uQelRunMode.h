// This file contains RunMode, whether this program runs as the client (0)
// or as a server (1). The main window sets 0 after the login, before the
// data module exists; in this client it is always 0.
#pragma once

extern int RunMode;
