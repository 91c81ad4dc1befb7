// This file contains the file helpers of the transfer tests' fixture.
#include "uTransferTestBase.h"

#include <QFile>

namespace qeltest {

void TransferTestBase::WriteFile(const QString &APath, const QByteArray &ABytes)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << APath.toStdString();
    file.write(ABytes);
}

QByteArray TransferTestBase::ReadFile(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace qeltest
