// This file contains EQelError (see uQelError.h).
#include "uQelError.h"

EQelError::EQelError(QString AMessage) : FMessage(std::move(AMessage)), FUtf8(FMessage.toUtf8())
{
}
