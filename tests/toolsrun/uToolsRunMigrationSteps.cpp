// The steps of the migration window and the migration compare window.
#include "uToolsRunSteps.h"

void ToolsRunRegisterMigrationSteps() {}
