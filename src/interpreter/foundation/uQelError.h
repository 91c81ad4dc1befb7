// This file contains EQelError, the exception every part of the program
// raises: it carries the message text exactly as the user or the log sees it.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

class EQelError : public std::exception {
public:
    explicit EQelError(QString AMessage);
    // The message as the system words it.
    const QString &Message() const noexcept { return FMessage; }
    // The message in UTF-8, for code that only knows std::exception.
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// *AValue; raises EQelError with AMessage, its "%1" standing for AText, when
// AValue is empty (the throwing forms of the value layer).
template <typename T>
T QelValueOrRaise(const std::optional<T> &AValue, const char *AMessage, const QString &AText)
{
    if (!AValue)
        throw EQelError(QString::fromLatin1(AMessage).arg(AText));
    return *AValue;
}

// The message of the exception being handled, for event entries that report
// an error and go on: an EQelError's message, another exception's what(), or
// AUnknownText for anything else. Call it only inside a catch block.
QString QelCurrentErrorMessage(const QString &AUnknownText = QStringLiteral("Unknown error"));
