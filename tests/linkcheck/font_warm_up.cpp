// Tests of the client's fontconfig start on a thread of its own
// (uQelFontWarmUp.h): started before the application object, as the main
// program does, it leaves Qt's font database the one Qt makes without it
// (the same families, the application's font resolved to the same face), and
// text laid out afterwards has its width.
#include "uQelFontWarmUp.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// What a process sees of Qt's fonts: the families, the application font's
// resolved family and a text's width, one line each.
QString FontView()
{
    const QFont font = QGuiApplication::font();
    return QFontDatabase::families().join(QLatin1Char(',')) + QLatin1Char('\n') +
           QFontInfo(font).family() + QLatin1Char('\n') +
           QString::number(QFontMetrics(font).horizontalAdvance(QStringLiteral("Username")));
}

// Runs this program again as a child that prints its FontView, with or
// without the warm-up.
QString ChildFontView(bool AWarmUp)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QEL_FONT_VIEW"),
               AWarmUp ? QStringLiteral("warm") : QStringLiteral("cold"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return QStringLiteral("the child failed: ") +
               QString::fromLocal8Bit(child.readAllStandardError());
    return QString::fromUtf8(child.readAllStandardOutput());
}

} // namespace

TEST(FontWarmUp, QtsFontsAreTheSameWithAndWithoutTheWarmUp)
{
    const QString warm = ChildFontView(true);
    const QString cold = ChildFontView(false);
    const QStringList lines = warm.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << qPrintable(warm);
    EXPECT_FALSE(lines[0].isEmpty());                    // families read
    EXPECT_TRUE(lines[0].split(',').contains(lines[1])); // the face is an installed one
    EXPECT_GT(lines[2].toInt(), 0);                      // text has its width
    EXPECT_EQ(warm, cold);
}

int main(int argc, char **argv)
{
    const QByteArray view = qgetenv("QEL_FONT_VIEW");
    if (!view.isEmpty()) {
        // As the main program: the warm-up first, then the application.
        std::unique_ptr<TQelFontWarmUp> warmUp;
        if (view == "warm")
            warmUp = std::make_unique<TQelFontWarmUp>();
        QGuiApplication app(argc, argv);
        if (warmUp)
            warmUp->Wait();
        std::fputs(FontView().toUtf8().constData(), stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
