// This file contains the registry of the interpreter modules: the one table
// of the ten module names with the factory of each, and CreateModule, which
// every owner of a root interpreter calls once after creating the root.
//
// Each factory lives in its module's unit.  A module that has no unit of its
// own yet is a stub in uQelModuleStubs.cpp; a module's unit takes over by
// defining the factory (and the stub with its factory goes).
#pragma once

#include <memory>

class TQelInterpreter;
class TQelInterpreterCustomModule;

using TQelModuleFactory = std::unique_ptr<TQelInterpreterCustomModule> (*)();

// The factories, one per module.
std::unique_ptr<TQelInterpreterCustomModule> NewQelVarModule();
std::unique_ptr<TQelInterpreterCustomModule> NewQelDbModule();
std::unique_ptr<TQelInterpreterCustomModule> NewQelFrmModule();
std::unique_ptr<TQelInterpreterCustomModule> NewQelTranslationModule();
std::unique_ptr<TQelInterpreterCustomModule> NewQelXlsModule();
std::unique_ptr<TQelInterpreterCustomModule> NewQelPdfModule();
std::unique_ptr<TQelInterpreterCustomModule> NewQelWebModule();
std::unique_ptr<TQelInterpreterCustomModule> NewQelXmlModule();
std::unique_ptr<TQelInterpreterCustomModule> NewQelJsonModule();
std::unique_ptr<TQelInterpreterCustomModule> NewQelQmModule();

struct TQelModuleClass {
    const char *Name;          // registration name
    TQelModuleFactory Create;  // makes one instance
};

class TQelInterpreterModuleList {
public:
    TQelInterpreterModuleList() = delete;
    // Creates and registers the ten modules for the root, in the order of
    // the table ("var", "db", "frm", "trans", "xls", "pdf", "web", "xml",
    // "json", "qm"); the root keeps them sorted by name.
    static void CreateModule(TQelInterpreter *AInter);
    // The table (ten rows).
    static const TQelModuleClass *Classes(int &ACount);
};
