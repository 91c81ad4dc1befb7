// Benchmark of the program's own trees on a generated 10 MB document, one
// best of three runs after a warm-up.  JSON: our read plus flat write, from UTF-8
// bytes to UTF-8 bytes, against QJsonDocument::fromJson plus
// toJson(Compact) of the same bytes (goal: at most 1.5 times).  XML: our
// read into the tree against a bare QXmlStreamReader loop over every token
// of the same text (goal: at most 2 times).  Prints times and ratios.
#include "uBenchClock.h"
#include "uQelJsonNode.h"
#include "uQelXmlNode.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>

namespace {

const qsizetype CSize = 10 * 1024 * 1024;

QByteArray jsonDocument()
{
    QByteArray out = "{\"items\":[";
    for (int i = 0; out.size() < CSize; ++i) {
        if (i)
            out += ',';
        out += "{\"id\":" + QByteArray::number(i) + ",\"name\":\"item " + QByteArray::number(i) +
               "\",\"price\":" + QByteArray::number(i % 1000) +
               ".25,\"active\":true,"
               "\"tags\":[\"a\",\"b\"],\"note\":null}";
    }
    return out + "],\"next\":\"p2\"}";
}

QString xmlDocument()
{
    QString out = QStringLiteral("<?xml version=\"1.0\"?><list>");
    for (int i = 0; out.size() < CSize; ++i)
        out += QStringLiteral("<item id=\"%1\" kind=\"k\"><name>item %1</name><price>%2.25</price>"
                              "<tags><t>a</t><t>b</t></tags></item>")
                   .arg(i)
                   .arg(i % 1000);
    return out + QStringLiteral("</list>");
}

// The best of three runs after a warm-up: the machine is shared, and the
// best run is the one least disturbed.
template <class TStep>
double timed(TStep AStep)
{
    AStep();
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const double start = ThreadSeconds();
        AStep();
        best = std::min(best, ThreadSeconds() - start);
    }
    return best;
}

} // namespace

int main()
{
    const QByteArray json = jsonDocument();
    qsizetype sink = 0;
    const double ours = timed([&] {
        TQelJsonNode root;
        TQelJsonNode::Parse(root, QString::fromUtf8(json));
        sink += root.GetText(jmFlat, 0).toUtf8().size();
    });
    const double qt =
        timed([&] { sink += QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact).size(); });
    std::printf("JSON %.1f MB: read + flat write %.3f s, QJsonDocument %.3f s, ratio %.2f "
                "(goal <= 1.5)\n",
                json.size() / 1048576.0, ours, qt, ours / qt);

    const QString xml = xmlDocument();
    const double xmlOurs = timed([&] {
        TQelXmlNode root;
        TQelXmlNode::Parse(root, xml);
        sink += root.ChildCount();
    });
    const double xmlQt = timed([&] {
        QXmlStreamReader reader(xml);
        while (!reader.atEnd())
            sink += reader.readNext();
    });
    std::printf("XML %.1f M characters: read into the tree %.3f s, QXmlStreamReader tokens %.3f s, "
                "ratio %.2f (goal <= 2)\n",
                xml.size() / 1048576.0, xmlOurs, xmlQt, xmlOurs / xmlQt);
    return sink == 0;
}
