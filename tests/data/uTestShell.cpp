// This file contains the test stand-in of the shell (see uTestShell.h).
#include "uTestShell.h"

#include "uTestSupport.h"

namespace qeldatatest {

// Answers confirmation windows and login requests from values the test sets beforehand and records
// the calls, so no window opens.
bool TTestShell::ConfirmStatement(const QString &ACheckText, const QString &AText, bool &AChecked)
{
    Confirmations << ACheckText + "\n" + AText;
    AChecked = !UntickInWindow;
    return ExecuteAnswer;
}

QString TTestShell::PasswordHashOf(const QString &APassword)
{
    return qeltest::passwordDigest(APassword);
}

bool TTestShell::Login()
{
    ++LoginCalls;
    // With no prepared answer left, the login fails and the earlier login values stay.
    if (Logins.isEmpty())
        return false;
    const TLogin login = Logins.takeFirst();
    SetLoginValues(login.DbNumber, login.Name, qeltest::passwordDigest(login.Password));
    return login.Ok;
}

} // namespace qeldatatest
