// This file contains the body of a diagram segment (see uQelDiagramBody.h).
#include "uQelDiagramBody.h"

#include "uQelPageSegment.h"

TQelDiagramBody::TQelDiagramBody(TQelPageSegment &ASegment, QWidget *AParent)
    : TQelBodyPlaceholder(AParent, stDia), FDiagram(std::make_unique<TQelDiagram>(ASegment.Parents))
{
}

TQelDiagramBody::~TQelDiagramBody() = default;

void QelRegisterDiagramBody()
{
    QelSegmentBodies().Dia = [](TQelPageSegment &ASegment, QWidget *AParent) -> IQelSegmentDia * {
        return new TQelDiagramBody(ASegment, AParent);
    };
}
