// This file contains IQelGridTreeSource, what "#grd_data" asks of a module
// that keeps trees of its own ("xml", "json"; a layer above the form
// builder): the rows of a grid from the tree in its slot 1.  The form
// builder finds the module by name and asks it for this interface; a
// program without the module has no such source.
#pragma once

#include <QString>

class TQelCustomInterpreter;
class TQelPageSegment;
class TQelTree;

class IQelGridTreeSource {
public:
    virtual ~IQelGridTreeSource() = default;
    // Fills the segment's rows from slot 1 by the parameters "path", "pfx"
    // and "sep" of ALineP, read by AExecInter; ATree is the form's tree
    // (may be nullptr; not owned).
    virtual void FillGridFromTree(TQelPageSegment &ASegment, TQelTree *ATree,
                                  TQelCustomInterpreter &AExecInter, const QString &ALineP) = 0;
};
