// This file contains the registry of the interpreter modules: the table of
// the ten module names in their order of creation, one factory slot per name,
// and CreateModule, which every owner of a root interpreter calls once after
// creating the root (QelNewRootInterpreter does both).
//
// A slot holds the base module until the layer that builds the module fills
// it at start-up (QelRegisterInterpreterModules, QelRegisterDataModules, ...).
// A module whose layer is not linked, or not built yet, is the base module:
// its words stay unknown procedures.  Slots are filled at start-up, before
// any root interpreter exists, and read on the user-interface thread.
#pragma once

#include "uQelInterpreterTypes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TQelInterpreter;
class TQelInterpreterCustomModule;

using TQelModuleFactory = std::unique_ptr<TQelInterpreterCustomModule> (*)();

class TQelInterpreterModuleList {
public:
    TQelInterpreterModuleList() = delete;
    // Creates and registers the ten modules for the root, in the order of
    // the table ("var", "db", "frm", "trans", "xls", "pdf", "web", "xml",
    // "json", "qm"); the root keeps them sorted by name.
    static void CreateModule(TQelInterpreter *AInter);
};

// Fills the factory slot of a module name of the table (compared without
// regard to case); a name that is not in the table is an error.  A null
// factory puts the base module back.
void QelSetModuleFactory(const QString &AName, TQelModuleFactory AFactory);

// Makes a root interpreter of the kind with its name: the root is its own
// Inter, ASetup (when given) binds its events and parent panel, and then the
// ten modules are created and registered.
std::unique_ptr<TQelInterpreter>
QelNewRootInterpreter(TQelInterType AKind, const QString &AName,
                      const std::function<void(TQelInterpreter &)> &ASetup = {});
