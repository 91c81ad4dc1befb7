// libFuzzer target of the workbook reader: every input, written to a file,
// loads or is refused with EQelError, never crashes, and a loaded workbook
// gives the text of each of its cells.
#include "uQelError.h"
#include "uQelXlsReader.h"
#include "uQelXlsWorkbook.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    static const QString fileName =
        QDir::tempPath() + QStringLiteral("/fuzz_xlsx-%1.xlsx").arg(getpid());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(AData), qint64(ASize));
    file.close();
    try {
        const std::unique_ptr<TQelXlsWorkbook> book = QelLoadXlsx(fileName);
        for (int s = 0; s < book->SheetCount(); ++s)
            for (const TQelXlsRow &row : book->Sheet(s).Rows())
                for (const TQelXlsCell &cell : row.Cells)
                    book->CellText(cell);
    } catch (const EQelError &) {
        // no workbook, damaged or too large
    }
    return 0;
}
