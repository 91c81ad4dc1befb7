// This file contains the registration of the exchange layer's interpreter
// modules ("xls", "pdf", "xml", "json", "web") and of the tree parse service
// of the background loaders.  Every program that links the
// exchange library calls it once at start-up, before the first root
// interpreter is made.
#pragma once

void QelRegisterExchangeModules();
