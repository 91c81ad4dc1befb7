// This file contains TQelTreeSlots, the numbered document slots of the
// "xml" and "json" modules with their loop names.
//
// Slot n (from 1) is made on first use as an empty document.  A loop name
// refers to a node inside one slot; when that slot is read anew or merged
// into, or all slots are freed, the loop names into it are forgotten, so a
// name never reaches a freed node.  Each slot carries a generation that
// changes with every such step: a running loop that remembers it sees that
// the nodes it walks are gone.
//
//     slots.Slot(2)           -> slots 1 and 2 exist, empty
//     slots.SetLoop("e", n, 2)
//     slots.Renewed(2)        -> "e" is forgotten, generation of 2 changes
#pragma once

#include "uQelError.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

template <class TNode>
class TQelTreeSlots {
public:
    // The document of slot AIndex; missing slots up to it are made empty.
    // An index below 1 raises the list's index error.
    TNode &Slot(int AIndex)
    {
        if (AIndex < 1)
            throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AIndex - 1));
        while (int(FSlots.size()) < AIndex)
            FSlots.push_back({std::make_unique<TNode>(), ++FNextGeneration});
        return *FSlots[size_t(AIndex - 1)].Document;
    }
    quint64 Generation(int AIndex) const
    {
        return AIndex >= 1 && size_t(AIndex) <= FSlots.size()
                   ? FSlots[size_t(AIndex - 1)].Generation
                   : 0;
    }
    // The slot's nodes are about to be freed or moved: its loop names go.
    void Renewed(int AIndex)
    {
        Slot(AIndex);
        FSlots[size_t(AIndex - 1)].Generation = ++FNextGeneration;
        std::erase_if(FLoops, [AIndex](const TLoop &ALoop) { return ALoop.Slot == AIndex; });
    }
    void ClearAll()
    {
        FLoops.clear();
        FSlots.clear();
    }

    // Sets or moves the loop name AName (case ignored) to ANode of slot ASlot.
    void SetLoop(const QString &AName, TNode *ANode, int ASlot)
    {
        for (TLoop &loop : FLoops) {
            if (loop.Name.compare(AName, Qt::CaseInsensitive) == 0) {
                loop.Node = ANode;
                loop.Slot = ASlot;
                return;
            }
        }
        FLoops.push_back({AName, ANode, ASlot});
    }
    // The node of the loop name; nullptr when no loop has it.
    TNode *Loop(const QString &AName) const
    {
        for (const TLoop &loop : FLoops) {
            if (loop.Name.compare(AName, Qt::CaseInsensitive) == 0)
                return loop.Node;
        }
        return nullptr;
    }

private:
    struct TSlot {
        std::unique_ptr<TNode> Document;
        quint64 Generation;
    };
    struct TLoop {
        QString Name;
        TNode *Node; // not owned: inside slot Slot
        int Slot;
    };
    std::vector<TSlot> FSlots;
    std::vector<TLoop> FLoops;
    quint64 FNextGeneration = 0;
};
