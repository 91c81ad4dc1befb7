// This file contains the registration of the customer layer: the "qm"
// module's factory, the customer module's data module, which the data
// module's start-up initialises (QelCustomerServicesSlot), and the seat
// plans of the "pdf" module (QelPdfSeatPlansSlot).  Every program
// that links the customer library calls it once at start-up, before the
// first root interpreter is made.
#pragma once

void QelRegisterCustomerModules();
