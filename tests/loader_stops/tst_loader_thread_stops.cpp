// Every kind of the form builder's loader threads stopped while it still
// loads, by each of the three ways a page goes: "#page_fill", "#frm" and
// the interpreter's end.  The stop waits for the loader; after it nothing
// of the load reaches a page, no end step and no ready command runs, and
// nothing of the loader is touched once its grid is gone (the sanitizer
// runs show that last part).  The statements take seconds on every
// backend, the web answers come after three seconds.
#include "uWebLoaderThreadTest.h"
#include "uQStringPrint.h"
#include "uQelPageSegment.h"

using namespace qeltest;

namespace {

class LoaderThreadStops : public WebLoaderThreadTest {
protected:
    // The lines that start one load of each kind on a fresh page; its
    // ready command or end step logs "ran".
    struct TKind {
        const char *Name;
        QStringList Lines;
    };
    std::vector<TKind> Kinds() const
    {
        const QString slow = QStringLiteral("#sql ") + Series(3000000);
        const QString keyed = QStringLiteral("#sql ") + KeyedSeries(3000000);
        const QString late = Peer->Plain + QStringLiteral("/delay/3000");
        const QString ready = QStringLiteral(" ready=\"#logi ran\"");
        const QStringList rows = Page("g") + QStringList{"#sql " + Series(2), "#grd_data q=sql"};
        return {
            {"grid", rows + QStringList{keyed, "#grd_thread k=id" + ready}},
            {"gridlist", rows + QStringList{keyed, "#grd_thread y=gridlist k=id" + ready}},
            {"gridbulk", rows + QStringList{slow, "#grd_thread y=gridbulk k=id" + ready}},
            {"gridcache",
             rows + QStringList{slow, "#grd_thread y=gridcache k=id cnd1=eq,id,id" + ready}},
            {"gridxml", rows + QStringList{"#grd_thread y=gridxml k=id path=answer.items pfx=item "
                                           "wait=5000 url=" +
                                           late + "/xml/:id" + ready}},
            {"gridjson", rows + QStringList{"#grd_thread y=gridjson k=id wait=5000 url=" + late +
                                            "/json/:id" + ready}},
            {"vl",
             {"#page", "#page_prim", "#page_cat c=Cat", "#vl_seg n=g cc=2 w1=100 w2=200",
              "#vl_line c1=Id f2=id", "#vl_line c1=Name f2=name",
              "#sql select '1' as id, 'old' as name", "#vl_data q=sql", keyed, "#vl_thread k=id"}},
            {"q=thread",
             Page("g") + QStringList{slow, "#grd_data q=thread c=Ran rc=\"#logi ran\""}},
            {"q=xmlthread", Page("g") + QStringList{"#grd_data q=xmlthread c=Ran wait=5000 "
                                                    "path=r.rows pfx=row url=" +
                                                    late + "/many/5"}},
        };
    }
};

TEST_P(LoaderThreadStops, EveryKindStoppedByEachWayAPageGoes)
{
    enum TStop { sPageFill, sFrm, sEnd };
    const struct {
        const char *Name;
        TStop Stop;
    } stops[] = {{"#page_fill", sPageFill}, {"#frm", sFrm}, {"the interpreter's end", sEnd}};
    for (const auto &stop : stops) {
        for (const TKind &kind : Kinds()) {
            SCOPED_TRACE(std::string(stop.Name) + ", " + kind.Name);
            Log.clear();
            ASSERT_TRUE(Run({"#frm y=page"}));
            ASSERT_TRUE(Run(kind.Lines)) << Error.toStdString();
            RunEvents(50);
            ASSERT_EQ(Frm().LoaderCount(), 1) << "still loading";
            switch (stop.Stop) {
            case sPageFill:
                ASSERT_TRUE(Run({"#page_fill cmd=\"#logi new program\""})) << Error.toStdString();
                break;
            case sFrm:
                ASSERT_TRUE(Run({"#frm y=page"})) << Error.toStdString();
                break;
            case sEnd:
                FRoot.reset(); // stops and joins every loader before any grid goes
                RunEvents(100);
                EXPECT_FALSE(Logged("ran")) << Log.join('\n').toStdString();
                NewRoot();
                continue;
            }
            EXPECT_EQ(Frm().LoaderCount(), 0) << "waited for";
            ASSERT_TRUE(Run(Page("g")));
            RunEvents(100);
            EXPECT_EQ(Grid("g").RowCount(rtData), 0) << "nothing of the old load";
            EXPECT_EQ(Segment("g")->Header(), "Loading");
            EXPECT_FALSE(Logged("ran")) << Log.join('\n').toStdString();
        }
    }
}

} // namespace

QEL_ON_EVERY_BACKEND(LoaderThreadStops);
