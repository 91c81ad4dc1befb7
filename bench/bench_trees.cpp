// Benchmark of the program's own trees on generated documents, one best of
// three runs after a warm-up.  JSON: our read plus flat write, from UTF-8
// bytes to UTF-8 bytes, against QJsonDocument::fromJson plus
// toJson(Compact) of the same bytes, at 0.1 MB and at 10 MB, with the cost
// of a megabyte at each size (goals: at most 1.3 times QJsonDocument at
// 10 MB, and a megabyte at 10 MB at most 1.3 times one at 0.1 MB).  XML,
// 10 MB: our read into the tree against a bare QXmlStreamReader loop over
// every token of the same text (goal: at most 2 times).  Prints times and
// ratios.  Runs under the program's heap policy (uQelHeap.h), as the
// client does.
#include "uBenchClock.h"
#include "uQelHeap.h"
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

QByteArray jsonDocument(qsizetype ASize)
{
    QByteArray out = "{\"items\":[";
    for (int i = 0; out.size() < ASize; ++i) {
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

// The best of three runs of AReps steps after a warm-up, in seconds a step:
// the machine is shared, and the best run is the one least disturbed.
template <class TStep>
double timed(TStep AStep, int AReps = 1)
{
    AStep();
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const double start = ThreadSeconds();
        for (int rep = 0; rep < AReps; ++rep)
            AStep();
        best = std::min(best, (ThreadSeconds() - start) / AReps);
    }
    return best;
}

struct TJsonCost {
    double Ours = 0; // seconds a megabyte
    double Qt = 0;
};

TJsonCost jsonCost(qsizetype ASize, int AReps, qsizetype &ASink)
{
    const QByteArray json = jsonDocument(ASize);
    const double ours = timed(
        [&] {
            TQelJsonNode root;
            TQelJsonNode::Parse(root, QString::fromUtf8(json));
            ASink += root.GetText(jmFlat, 0).toUtf8().size();
        },
        AReps);
    const double qt =
        timed([&] { ASink += QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact).size(); },
              AReps);
    const double mb = json.size() / 1048576.0;
    std::printf("JSON %5.1f MB: read + flat write %8.2f ms, QJsonDocument %8.2f ms, "
                "%5.1f / %5.1f ms per MB, ratio %.2f\n",
                mb, ours * 1e3, qt * 1e3, ours * 1e3 / mb, qt * 1e3 / mb, ours / qt);
    return {ours / mb, qt / mb};
}

} // namespace

int main()
{
    QelKeepFreedHeap();
    qsizetype sink = 0;
    const TJsonCost small = jsonCost(CSize / 100, 50, sink);
    const TJsonCost large = jsonCost(CSize, 1, sink);
    std::printf("JSON at 10 MB: ratio %.2f (goal <= 1.3); a megabyte costs %.2f times as much as "
                "at 0.1 MB (goal <= 1.3), QJsonDocument's %.2f times\n",
                large.Ours / large.Qt, large.Ours / small.Ours, large.Qt / small.Qt);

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
