// The message of a handled exception, as event entries report it.
#include "uQelError.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

template <typename Fn>
QString MessageOf(Fn AThrow, const QString &AUnknown = QStringLiteral("Unknown error"))
{
    try {
        AThrow();
    } catch (...) {
        return QelCurrentErrorMessage(AUnknown);
    }
    return QStringLiteral("nothing thrown");
}

TEST(ErrorMessage, EachKindOfExceptionGivesItsText)
{
    EXPECT_EQ(MessageOf([] { throw EQelError(QString::fromUtf8("Error: Grüße")); }),
              QString::fromUtf8("Error: Grüße"));
    EXPECT_EQ(MessageOf([] { throw std::runtime_error("plain"); }), "plain");
    EXPECT_EQ(MessageOf([] { throw 42; }), "Unknown error");
    EXPECT_EQ(MessageOf([] { throw 42; }, "unknown error in: x"), "unknown error in: x");
}

} // namespace
