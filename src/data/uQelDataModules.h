// This file contains the registration of the data layer's interpreter module
// ("db") and of its SQLite driver.  Every program that links the data library
// calls it once at start-up, before the first root interpreter is made and
// the first connection is opened.
#pragma once

void QelRegisterDataModules();
