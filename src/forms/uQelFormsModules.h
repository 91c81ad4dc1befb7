// This file contains the registration of the forms layer's interpreter
// module ("frm"), of the filter dialog behind the segments' header
// button "F" and of the message box as the data layer's notice service.  Every program that links the forms library calls it once at
// start-up, before the first root interpreter is made.
#pragma once

void QelRegisterFormsModules();
