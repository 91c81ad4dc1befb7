// The steps of the code items, the tool tree and the code editor.
#include "uToolsRunSteps.h"

void ToolsRunRegisterCodeSteps() {}
