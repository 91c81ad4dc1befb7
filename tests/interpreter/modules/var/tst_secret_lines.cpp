// Secrets in the log and the debug log: the "C" line of a loop's row
// command and the debug log's copies of lines and of their replacements
// show the values of secret parameters as "****", and a secret parameter
// read with its functions replaced leaves no trace of its value.
#include "uQStringPrint.h"
#include "uQslTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SecretLines, LoopCommandsAndDebugCopiesAreMasked)
{
    qeltest::QslRoot root;
    QStringList debug;
    root.Root->SetDebugLogActive(true);
    root.Root->OnDebugLog = [&debug](TQelInterpreter *, const QString &AText) { debug << AText; };
    root.Root->SetValues(5, QStringLiteral("Geheim"));
    ASSERT_EQ(
        root.run(QStringLiteral("#loop lf=1 lt=1 ern=\"#setvar n=x z=1 pw=Secr3t\"\n"
                                "#loop lf=1 lt=1 er=\"#setvar n=y z=2 PWD=$VAL(5)\"\n"
                                "#loop lf=1 lt=1 ern=\"#ini_val1 sec=DB i=Password z=Secr3t\"\n"
                                "#setvar n=z z=3 password=$VAL(5)")),
        QString());
    EXPECT_EQ(root.Log->texts(QStringLiteral("C")),
              (QStringList{QStringLiteral("#setvar n=x z=1 pw=****"),
                           QStringLiteral("#setvar n=y z=2 PWD=****"),
                           QStringLiteral("#ini_val1 sec=DB i=Password z=****")}));
    const QString all = debug.join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("Secr3t"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Geheim"))) << all.toStdString();
    EXPECT_TRUE(debug.contains(QStringLiteral("#loop lf=1 lt=1 ern=\"#setvar n=x z=1 pw=****\"")))
        << all.toStdString();
    EXPECT_TRUE(debug.contains(QStringLiteral("(C)  #setvar n=x z=1 pw=****")))
        << all.toStdString();
    EXPECT_TRUE(debug.contains(QStringLiteral("#setvar n=z z=3 password=****")))
        << all.toStdString();

    // A secret read by a module reader leaves no trace; another one does.
    debug.clear();
    TQelCustomInterpreter &reader = *root.Root;
    EXPECT_EQ(reader.FindParamStringReplaced(QStringLiteral("pw=$VAL(5) n=$VAL(5)"),
                                             QStringLiteral("pw"), QString()),
              QStringLiteral("Geheim"));
    EXPECT_TRUE(debug.isEmpty()) << debug.join(u'\n').toStdString();
    reader.FindParamStringReplaced(QStringLiteral("pw=$VAL(5) n=$VAL(5)"), QStringLiteral("n"),
                                   QString());
    EXPECT_EQ(debug, QStringList{QStringLiteral("$VAL(5)     -----     Geheim")});
}

} // namespace
