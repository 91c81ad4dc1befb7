// This file contains the registration of the data layer's interpreter module
// ("db").  Every program that links the data library calls it once at
// start-up, before the first root interpreter is made.
#pragma once

void QelRegisterDataModules();
