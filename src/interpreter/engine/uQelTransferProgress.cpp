// This file contains the slot of the transfer progress service.
#include "uQelTransferProgress.h"

TQelServiceSlot<IQelTransferProgress> QelTransferProgressSlot;
