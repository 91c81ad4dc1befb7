// This file contains two value functions of the form builder:
//
//   $FND(selector, field, [default])      a value of a tree node's data
//   $CCI(value, H|L, t1, [t2, [t3]])      "red", "yellow", "green" or "none"
//
// "$FND" takes the node of the selector word (written in lower case:
// "s"/"sel", "sp"/"selp", ... "l"/"last", "o"/"exp", "spec"/"special"; the
// root's words and others give no node) and reads the field in its section
// "Data", asking its parents up to the root when it lacks the key; an empty
// value gives the default.
//
// "$CCI" is a traffic light: with "H" (any letter but "L") high values are
// bad: value >= t1 is red, else >= t2 (when given) yellow, else >= t3 (when
// given) green, else none; with "L" the same with <=.  A threshold that is
// no number is 2147483647 (H) or -2147483647 (L); a value that is none is 0.
// The value "!" reads the cell being calculated (a cell formula).
//
//     $CCI(75, H, 90, 70, 50) -> yellow    $CCI(5, L, 0, 10) -> yellow
#pragma once

#include <QString>
#include <QStringList>

class TQelFrmModule;
class TQelTreeNode;

class TQelFrmValueFunctions {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    // Fewer than 2 parameters raise "FindTreeValue2 - 2 params needed".
    static QString FindTreeValue(TQelFrmModule &AModule, const QStringList &AParams);
    // Fewer than 3 parameters raise "$CCI - 3 params needed".
    static QString CellColorIndex(TQelFrmModule &AModule, const QStringList &AParams);

private:
    // The node of a selector word; nullptr for the root, other words and
    // a chain that ends (or without a tree).
    static TQelTreeNode *NodeOfSelector(TQelFrmModule &AModule, const QString &AWord);
};
