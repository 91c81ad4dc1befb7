// This file contains the answers of the data module to the need-info
// requests every root interpreter's owner answers alike (the client tab, the
// script dialog): the user's ids and folders and the free keys of the two
// settings files.
#pragma once

#include <QString>

// Answers the request ALowerName ("usrid", "rightusrid", "root", "usrroot",
// "usrini", "ini"; lower case) into AInfo; any other name, or no data
// module, leaves AInfo unchanged.
void QelAnswerUserInfo(const QString &ALowerName, const QString &AParam, QString &AInfo);
