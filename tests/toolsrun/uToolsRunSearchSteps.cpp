// The steps of the code export and import and of the search and replace.
#include "uToolsRunSteps.h"

void ToolsRunRegisterSearchSteps() {}
