// This file contains QelRegisterTools, which registers the windows of the
// developer tools with the shell's tool-window table.  The client calls it
// at start-up, before the main window creates its tool windows.
#pragma once

void QelRegisterTools();
