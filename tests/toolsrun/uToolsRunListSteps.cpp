// The steps of the text, hash and list tools, the generators and the
// command templates.
#include "uToolsRunSteps.h"

void ToolsRunRegisterListSteps() {}
