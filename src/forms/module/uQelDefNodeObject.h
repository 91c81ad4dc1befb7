// This file contains TDefNodeObject, what the form builder keeps with each
// node definition line of its list FDefNodes: the node's key field and the
// key value of the last row the node emitted.
//
// A node that has emitted no row yet says so by its flag, not by a key
// text, so no value a record delivers (the empty text included) can ever
// equal it:
//
//     #sgrd_node k=customer_id ...   FKeyColumn "customer_id", FNoRowYet
//     record C1                      emits; FKeyColumnValue "C1"
//     record C1                      same key: no row
//
// A level of the tree fills ("#tree_node") starts, and restarts after a
// higher level's "nc", with the start key CTreeStartKey, which no key
// equals, and remembers the node it added last as a weak handle:
//
//     #tree_node k=kid u=r nc=Y     FKeyColumnValue CTreeStartKey
//     row K1                        adds K1; FLastInsertedNode K1
//     row K1                        same key: nothing
#pragma once

#include "uQelTree.h"

#include <QObject>
#include <QString>

class TDefNodeObject : public QObject {
public:
    explicit TDefNodeObject(const QString &AKeyColumn) : FKeyColumn(AKeyColumn) {}

    // True when AKey starts a new row of the node: it has none yet, or its
    // last row showed another key.
    bool IsNewKey(const QString &AKey) const { return FNoRowYet || AKey != FKeyColumnValue; }
    void RowEmitted(const QString &AKey)
    {
        FKeyColumnValue = AKey;
        FNoRowYet = false;
    }
    // The node counts as not having emitted (a higher node's "nc").
    void Reset()
    {
        FKeyColumnValue.clear();
        FNoRowYet = true;
    }

    // A tree level: as made, or restarted by a higher level's "nc".
    static inline const QString CTreeStartKey =
        QStringLiteral("{FE6802CC-CE08-4399-91B0-F3F64EAACF89}");
    void RestartTree()
    {
        FKeyColumnValue = CTreeStartKey;
        FLastInsertedNode = TQelTreeNodeHandle();
    }

    QString FKeyColumn;      // the record's key field of the node
    QString FKeyColumnValue; // the key of the last row it emitted
    bool FNoRowYet = true;
    TQelTreeNodeHandle FLastInsertedNode; // a tree level's node added last
};
