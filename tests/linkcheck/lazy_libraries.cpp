// Tests of the program's feature libraries loaded at their first use: a
// program linked as the client is (the entry points of uQelLazyLibraries.S,
// --as-needed, none of the libraries) has none of them loaded until it calls
// one of their functions, which then loads the library and runs; a library
// that cannot be loaded raises an error that names it.
#include "uQelError.h"
#include "uQelLazyLibraries.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <functional>

// The functions called here, declared as the client's code sees them through
// the libraries' headers (only their C names and argument kinds matter).
extern "C" {
void *curl_easy_init();
void curl_easy_cleanup(void *);
void PQfreeCancel(void *);
const char *ldap_err2string(int);
void ber_memfree(void *);
void *ssh_new();
void ssh_free(void *);
void *ZBarcode_Create();
void ZBarcode_Delete(void *);
const char *lxw_strerror(int);
int unzClose(void *);
const void *EVP_sha512_256();
const char *sqlite3_errmsg(void *);
}

namespace {

bool Loaded(const char *ALibrary)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) &&
           maps.readAll().contains(QByteArray("/") + QByteArray(ALibrary));
}

struct TFirstCall {
    const char *Library;
    std::function<bool()> Call; // true when the function answered as it should
};

const TFirstCall KFirstCalls[] = {
    {"libcurl.so.4",
     [] {
         void *easy = curl_easy_init();
         curl_easy_cleanup(easy);
         return easy != nullptr;
     }},
    {"libpq.so.5",
     [] {
         PQfreeCancel(nullptr);
         return true;
     }},
    {"libldap-2.5.so.0", [] { return QString::fromUtf8(ldap_err2string(0)) == "Success"; }},
    {"liblber-2.5.so.0",
     [] {
         ber_memfree(nullptr);
         return true;
     }},
    {"libssh.so.4",
     [] {
         void *session = ssh_new();
         ssh_free(session);
         return session != nullptr;
     }},
    {"libzint.so.2.11",
     [] {
         void *symbol = ZBarcode_Create();
         ZBarcode_Delete(symbol);
         return symbol != nullptr;
     }},
    {"libxlsxwriter.so.4", [] { return QString::fromUtf8(lxw_strerror(0)) == "No error."; }},
    {"libminizip.so.1", [] { return unzClose(nullptr) != 0; }}, // a parameter error
    {"libcrypto.so.3", [] { return EVP_sha512_256() != nullptr; }},
    {"libsqlite3.so.0", [] { return sqlite3_errmsg(nullptr) != nullptr; }},
};

} // namespace

TEST(LazyLibraries, EachLibraryIsLoadedByTheFirstCallOfOneOfItsFunctions)
{
    // None before the first call (some load others, libssh loads libcrypto).
    for (const TFirstCall &c : KFirstCalls)
        EXPECT_FALSE(Loaded(c.Library)) << c.Library;
    for (const TFirstCall &c : KFirstCalls) {
        SCOPED_TRACE(c.Library);
        EXPECT_TRUE(c.Call());
        EXPECT_TRUE(Loaded(c.Library));
        EXPECT_TRUE(c.Call()); // now straight to the function
    }
}

TEST(LazyLibraries, AMissingLibraryOrFunctionRaisesAnErrorNamingIt)
{
    static void *slot = nullptr;
    const struct {
        TQelLazySymbol Symbol;
        const char *Says;
    } cases[] = {
        {{&slot, "libqel-not-installed.so.7", "qel_nothing"}, "libqel-not-installed.so.7"},
        {{&slot, "libcurl.so.4", "qel_no_such_function"}, "qel_no_such_function"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Says);
        slot = nullptr;
        auto raise = reinterpret_cast<void (*)()>(QelLazyResolve(&c.Symbol));
        try {
            raise();
            ADD_FAILURE() << "no error";
        } catch (const EQelError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Symbol.Library))) << e.what();
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Says))) << e.what();
        }
        EXPECT_EQ(slot, nullptr); // a later call tries again
    }
}
