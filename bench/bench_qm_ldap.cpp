// Speed of the directory loop: "#qm_ldap_open" over 10,000 entries of a
// loopback slapd with a row command that appends $LDAP_DATA(cn) to text
// list 1, against a bare libldap search of the same filter (paged as the
// loop pages) that copies each entry's cn into a QStringList.  Both run in
// the same program against the same server.  After the runs of the
// benchmark library, the two are timed in turns, the shortest wall time of
// 5 runs each (the server's share is in both); the line gives both times
// and their ratio, and the goal is a ratio of at most 2.
#include "dmMain.h"
#include "uQelDataServices.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelStringList.h"
#include "uRegisterLayers.h"
#include "uSlapd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ldap.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int CEntries = 10000;
constexpr double CGoal = 2.0;
const char *CFilter = "(&(objectClass=person)(cn=p*))";

void RunQsl(TQelInterpreter &ARoot, const QString &ACode)
{
    try {
        ARoot.ExecuteCode(QelSplitLines(ACode));
    } catch (const EQelError &e) {
        std::fprintf(stderr, "QSL failed: %s\n", qPrintable(e.Message()));
        std::exit(1);
    }
}

// The bare search: paged as the loop pages, cn of each entry copied.
QStringList BareSearch(const QString &AUri)
{
    LDAP *ld = nullptr;
    ldap_initialize(&ld, AUri.toUtf8().constData());
    int version = LDAP_VERSION3;
    ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    berval cred{0, nullptr};
    ldap_sasl_bind_s(ld, nullptr, LDAP_SASL_SIMPLE, &cred, nullptr, nullptr, nullptr);
    char cn[] = "cn";
    char *attrs[] = {cn, nullptr};
    QStringList names;
    berval *cookie = nullptr;
    for (bool more = true; more;) {
        LDAPControl *page = nullptr;
        ldap_create_page_control(ld, 500, cookie, 0, &page);
        ber_bvfree(cookie);
        cookie = nullptr;
        LDAPControl *controls[] = {page, nullptr};
        LDAPMessage *result = nullptr;
        ldap_search_ext_s(ld, qmtest::Slapd::Base, LDAP_SCOPE_SUBTREE, CFilter, attrs, 0, controls,
                          nullptr, nullptr, LDAP_NO_LIMIT, &result);
        ldap_control_free(page);
        for (LDAPMessage *e = ldap_first_entry(ld, result); e; e = ldap_next_entry(ld, e)) {
            berval **values = ldap_get_values_len(ld, e, cn);
            if (values && values[0])
                names << QString::fromUtf8(values[0]->bv_val, int(values[0]->bv_len));
            ldap_value_free_len(values);
        }
        LDAPControl **answer = nullptr;
        ldap_parse_result(ld, result, nullptr, nullptr, nullptr, nullptr, &answer, 0);
        more = false;
        if (LDAPControl *c =
                answer ? ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, answer, nullptr) : nullptr) {
            ber_int_t count = 0;
            berval next{0, nullptr};
            if (ldap_parse_pageresponse_control(ld, c, &count, &next) == LDAP_SUCCESS &&
                next.bv_len > 0) {
                cookie = ber_bvdup(&next);
                more = true;
            }
            ber_memfree(next.bv_val);
        }
        ldap_controls_free(answer);
        ldap_msgfree(result);
    }
    ldap_unbind_ext_s(ld, nullptr, nullptr);
    return names;
}

double BestWallSeconds(int ARuns, const std::function<void()> &ARun)
{
    double best = 1e9;
    for (int i = 0; i < ARuns; ++i) {
        QElapsedTimer t;
        t.start();
        ARun();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace

int Bench(int argc, char **argv, qmtest::Slapd &slapd);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    // The server stops on every way out.
    qmtest::Slapd slapd;
    try {
        return Bench(argc, argv, slapd);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

int Bench(int argc, char **argv, qmtest::Slapd &slapd)
{
    if (slapd.Uri.isEmpty() || !slapd.Add(qmtest::Slapd::People(CEntries))) {
        std::fprintf(stderr, "slapd: %s\n", qPrintable(slapd.Error));
        return 1;
    }
    QTemporaryDir dir;
    const QString ini = dir.filePath("QelClientFM.ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write(("[DB]\ndb_1=bench\n[bench]\nName=bench\nuProviderName=SQLite\nDriverName=SQLite\n"
             "Database=" +
             dir.filePath("bench.sqlite") + "\n[qm_ldap]\nUri=" + slapd.Uri + "\nBind=anonymous\n")
                .toUtf8());
    f.close();
    QFile database(dir.filePath("bench.sqlite"));
    database.open(QIODevice::WriteOnly); // an empty file is an empty database
    database.close();
    QDir().mkpath(dir.filePath("user"));
    QelShellServices().SetLoginValues(1, QString(), QString());
    TdataMain dm(TdataMain::TPlaces{dir.path(), ini, dir.filePath("user") + u'/'});
    dm.InitWithoutLogin();
    std::unique_ptr<TQelInterpreter> root = QelNewRootInterpreter(itClient, QStringLiteral("I1"));
    const QString loop = QStringLiteral("#text_clear1\n#sql SELECT cn FROM 'LDAP://127.0.0.1/") +
                         qmtest::Slapd::Base +
                         "' WHERE objectClass='person' AND cn='p*'\n"
                         "#qm_ldap_open ern=\"#text1 $LDAP_DATA(cn)\"";
    auto runLoop = [&] { RunQsl(*root, loop); };
    QStringList bare;
    auto runBare = [&] { bare = BareSearch(slapd.Uri); };
    runLoop();
    runBare();
    const int looped = root->GetTextStringList(1)->Count();
    if (looped != CEntries || bare.size() != CEntries) {
        std::fprintf(stderr, "entries: loop %d, bare %d, expected %d\n", looped, int(bare.size()),
                     CEntries);
        return 1;
    }
    benchmark::RegisterBenchmark("qm_ldap_open", [&](benchmark::State &AState) {
        for (auto _ : AState)
            runLoop();
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bare_libldap", [&](benchmark::State &AState) {
        for (auto _ : AState)
            runBare();
    })->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    double loopSeconds = 1e9, bareSeconds = 1e9;
    for (int i = 0; i < 5; ++i) {
        loopSeconds = std::min(loopSeconds, BestWallSeconds(1, runLoop));
        bareSeconds = std::min(bareSeconds, BestWallSeconds(1, runBare));
    }
    const double ratio = loopSeconds / bareSeconds;
    std::printf("#qm_ldap_open over %d entries %.2f ms   bare libldap search %.2f ms   ratio %.2f "
                "(goal <= %.1f) %s\n",
                CEntries, loopSeconds * 1000, bareSeconds * 1000, ratio, CGoal,
                ratio <= CGoal ? "met" : "MISSED");
    benchmark::Shutdown();
    return 0;
}
