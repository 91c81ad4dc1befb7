// The steps of the SQL runner, the select builder and the statement page.
#include "uToolsRunSteps.h"

void ToolsRunRegisterSqlSteps() {}
