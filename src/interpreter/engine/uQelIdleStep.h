// This file contains the idle step of a command that waits for a peer (a
// web request, a directory query): the windows paint and take their clicks
// meanwhile, and a click on a progress window's "Abbrechen" ends the wait.
//
//     request.Idle = [&root] { return QelIdleStep(root); };
#pragma once

class TQelInterpreter;

// Processes the pending events when called on the user-interface thread;
// false once the user aborted ARoot's progress.
bool QelIdleStep(TQelInterpreter &ARoot);
