// This file contains IQelJsonChildSource, what "#tree_fill q=json" asks of
// the "json" module (a layer above the form builder): the children of one
// node of a slot, each as a row of fields.  The form builder finds the
// module by name and asks it for this interface; a program without the
// module has no such source.
#pragma once

#include <QString>
#include <functional>

class IQelFieldSource;

class IQelJsonChildSource {
public:
    virtual ~IQelJsonChildSource() = default;
    // Calls AEach for each child, in order, of the node at APath (steps
    // separated by ASep) below the root of slot ASlot (a slot below 1 is
    // the slot list's index error); nothing when there is no such node.
    // A field name is a path below the child.
    virtual void ForEachChild(int ASlot, const QString &APath, const QString &ASep,
                              const std::function<void(const IQelFieldSource &AChild)> &AEach) = 0;
};
