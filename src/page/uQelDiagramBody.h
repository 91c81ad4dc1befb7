// This file contains the body of a diagram segment: the diagram's data
// (TQelDiagram, uQelDiagram.h) on a blank panel, until the owner-drawn
// diagram takes the panel's place.  The diagram lines of the form builder
// fill the data through IQelSegmentDia::Diagram.
#pragma once

#include "uQelDiagram.h"
#include "uQelSegmentBodies.h"

#include <memory>

class TQelDiagramBody : public TQelBodyPlaceholder {
public:
    // The body of ASegment, a child of AParent (the segment panel).
    TQelDiagramBody(TQelPageSegment &ASegment, QWidget *AParent);
    ~TQelDiagramBody() override;
    TQelDiagram *Diagram() override { return FDiagram.get(); }

private:
    std::unique_ptr<TQelDiagram> FDiagram; // owned
};

// Makes the diagram segments' bodies TQelDiagramBody (the client and the
// runners call it at start).
void QelRegisterDiagramBody();
