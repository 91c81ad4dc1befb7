// This file contains EQelError (see uQelError.h).
#include "uQelError.h"

// FUtf8 is converted from FMessage, so FMessage must stay declared first.
EQelError::EQelError(QString AMessage) : FMessage(std::move(AMessage)), FUtf8(FMessage.toUtf8()) {}

QString QelCurrentErrorMessage(const QString &AUnknownText)
{
    try {
        // Rethrows the handled exception to sort it by type; without one, std::terminate runs.
        throw;
    } catch (const EQelError &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return AUnknownText;
    }
}
