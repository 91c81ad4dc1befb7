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
#pragma once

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

    QString FKeyColumn;      // the record's key field of the node
    QString FKeyColumnValue; // the key of the last row it emitted
    bool FNoRowYet = true;
};
