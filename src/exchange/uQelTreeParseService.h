// This file contains the exchange layer's answer to the data layer's tree
// parse service (IQelTreeParseService, uQelDataServices.h): the background
// loaders parse their web answers into the program's own XML and JSON trees
// through it and fill segment rows from XML elements with the "xml"
// module's FetchGridFields.  QelRegisterExchangeModules registers it.
#pragma once

#include "uQelDataServices.h"

class TQelTreeParseService : public IQelTreeParseService {
public:
    TQelParsedTreePtr Parse(TQelTreeKind AKind, const QString &AText) const override;
    void FetchXmlGridFields(const IQelParsedTree &ATree, TQelTreeNodeRef ANode, int &ARow,
                            const QString &ASep, TQelCustomInterpreter &AExecInter,
                            IQelLoaderGrid &AGrid) const override;
};

// Registers the one service of the process (once; later calls do nothing).
void QelRegisterTreeParseService();
