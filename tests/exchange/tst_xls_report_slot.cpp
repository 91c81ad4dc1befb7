// The customer's two reports of the "xls" module without the customer
// module linked: each says so, reads no condition and leaves no workbook.
#include "uQelXlsModule.h"
#include "uQslTestSupport.h"

#include <gtest/gtest.h>

TEST(XlsReportSlot, WithoutTheCustomerModuleTheWordsSaySo)
{
    for (const char *word : {"#qm_flugtabelle", "#qm_busrouten_print"}) {
        qeltest::QslRoot root;
        const QString text =
            QString::fromLatin1(word) + QStringLiteral(": customer module not linked");
        EXPECT_EQ(root.run(QStringLiteral("#xls_start\n") + QString::fromLatin1(word) +
                           QStringLiteral(" cnd=N")),
                  QStringLiteral("Error: ") + text);
        EXPECT_EQ(root.Log->texts(QStringLiteral("E")), QStringList{text});
        auto *xls = static_cast<TQelXlsModule *>(root.Root->GetModule(QStringLiteral("xls")));
        EXPECT_NE(xls->Workbook(), nullptr) << "the script's workbook stays";
    }
}
