// This file contains the fixture of the table-driven tests of the variables
// module's functions: each case is a call as a script writes it and the text
// it gives, run as the line "#logi <CALL>" by a real root interpreter.
#pragma once

#include "QslVarFixture.h"

#include <string>

#include <initializer_list>

namespace qeltest {

struct TFunctionCase {
    const char *Call;     // as written in a script line
    const char *Expected; // the result, or "ERROR " and the message that ended the run
};

class QslFunctionTest : public QslVarTest {
protected:
    // The result of the call, or "ERROR " and the message of the error that
    // ended the run.
    QString Eval(const QString &ACall)
    {
        Log.clear();
        const QString error = Run(QStringLiteral("#logi <") + ACall + u'>');
        if (!error.isEmpty())
            return QStringLiteral("ERROR ") + error;
        const QStringList texts = LogOf(QStringLiteral("I"));
        if (texts.isEmpty())
            return QStringLiteral("NO LOG");
        const QString &text = texts.last();
        return text.mid(1, text.size() - 2);
    }
    void ExpectCases(std::initializer_list<TFunctionCase> ACases)
    {
        for (const TFunctionCase &c : ACases)
            EXPECT_EQ(Eval(QString::fromUtf8(c.Call)).toStdString(), std::string(c.Expected))
                << c.Call;
    }
};

} // namespace qeltest
