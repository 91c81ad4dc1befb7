// This file contains the registration of the modules the interpreter library
// itself builds ("var" and "trans").  Every program that links the library
// calls it once at start-up, before the first root interpreter is made.
#pragma once

void QelRegisterInterpreterModules();
