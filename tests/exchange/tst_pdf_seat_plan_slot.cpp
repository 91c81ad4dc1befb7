// The seat plans of the "pdf" module without the customer module: the
// three words are rows of the module's table, and with no plans registered
// each of them says so.
#include "uQslTestSupport.h"

#include <gtest/gtest.h>

TEST(PdfSeatPlanSlot, WithoutTheCustomerModuleTheWordsSaySo)
{
    for (const char *word : {"#pdf_bus", "#pdf_vbus", "#pdf_vbus_namen"}) {
        qeltest::QslRoot root;
        const QString text =
            QString::fromLatin1(word) + QStringLiteral(": customer module not linked");
        EXPECT_EQ(root.run(QString::fromLatin1(word) + QStringLiteral(" db=default")),
                  QStringLiteral("Error: ") + text);
        EXPECT_EQ(root.Log->texts(QStringLiteral("E")), QStringList{text});
    }
    // "#pdf_vbus_namen" reads its condition first.
    qeltest::QslRoot root;
    EXPECT_EQ(root.run(QStringLiteral("#pdf_vbus_namen cnd=N")), QString());
    EXPECT_EQ(root.Log->dump(), QString());
}
