// This file contains the modules that have no unit of their own yet.
#include "uQelModuleStubs.h"

#include "uQelInterpreterModuleList.h"

// Supplies the factories that the registry's table points to for the modules still without a unit;
// those for "var" and "trans" are not among them. Each call makes a fresh instance and passes its
// ownership to the caller. A second definition of a factory elsewhere would break the link.
std::unique_ptr<TQelInterpreterCustomModule> NewQelDbModule() { return std::make_unique<TQelDbModule>(); }
std::unique_ptr<TQelInterpreterCustomModule> NewQelFrmModule() { return std::make_unique<TQelFrmModule>(); }
std::unique_ptr<TQelInterpreterCustomModule> NewQelXlsModule() { return std::make_unique<TQelXlsModule>(); }
std::unique_ptr<TQelInterpreterCustomModule> NewQelPdfModule() { return std::make_unique<TQelPdfModule>(); }
std::unique_ptr<TQelInterpreterCustomModule> NewQelWebModule() { return std::make_unique<TQelWebModule>(); }
std::unique_ptr<TQelInterpreterCustomModule> NewQelXmlModule() { return std::make_unique<TQelXmlModule>(); }
std::unique_ptr<TQelInterpreterCustomModule> NewQelJsonModule() { return std::make_unique<TQelJsonModule>(); }
std::unique_ptr<TQelInterpreterCustomModule> NewQelQmModule() { return std::make_unique<TQelQmModule>(); }
