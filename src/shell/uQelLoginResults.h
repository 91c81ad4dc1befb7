// This file contains the login values the login dialog publishes for the
// whole process: the start-up connects the database LoginDbNumber and the
// login check looks up LoginName with LoginPasswordHash. They keep the values
// of the last dialog until the next one or the program's end.
#pragma once

#include <QString>

extern int LoginDbNumber;         // key number k of DB/db_k chosen; 0 for none
extern QString LoginName;         // the user name as typed
extern QString LoginPasswordHash; // lower-case hex SHA-512 of the password; never log it
