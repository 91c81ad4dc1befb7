// The masking of secret parameters in the log's copies of script lines.
#include "uQelSecretMask.h"
#include "uQStringPrint.h"

#include <gtest/gtest.h>

namespace {

TEST(SecretMask, SecretParametersShowAsStars)
{
    const struct {
        const char *Line;
        const char *Shown;
    } cases[] = {
        {"#email_init host=h pw=Secr3t usr=u", "#email_init host=h pw=**** usr=u"},
        {"#ftp_connect PW=a PWD=b Password=c cpassword=d", "#ftp_connect PW=**** PWD=**** "
                                                           "Password=**** cpassword=****"},
        {"pw=first", "pw=****"},
        {"#x pw=\"with blanks\" n=1", "#x pw=\"****\" n=1"},
        {"#x pw=\"unclosed", "#x pw=\"****"},
        {"#x pw= n=1", "#x pw= n=1"}, // nothing to hide
        // a row command in quotes, and one whose value is the last
        {"#loop lf=1 ern=\"#email_init pw=Secr3t host=h\" n=i",
         "#loop lf=1 ern=\"#email_init pw=**** host=h\" n=i"},
        {"#loop ern=\"#sftp_connect host=h pw=Secr3t\"",
         "#loop ern=\"#sftp_connect host=h pw=****\""},
        // the value of a settings key that holds a password
        {"#ini_val1 sec=DB i=Password z=Secr3t", "#ini_val1 sec=DB i=Password z=****"},
        {"#ini_val1 sec=DB i=pwd z=\"a b\"", "#ini_val1 sec=DB i=pwd z=\"****\""},
        {"#ini_val1 sec=DB i=User z=anna", "#ini_val1 sec=DB i=User z=anna"},
        // names that only contain a secret's name, and text that is no parameter
        {"#x pwx=1 xpw=2 a.pw=3 text=pw=4", "#x pwx=1 xpw=2 a.pw=3 text=pw=4"},
        {"#x c=\"say pw=1\"", "#x c=\"say pw=****\""},
        {"no parameters", "no parameters"},
        // the password of an address, in a parameter and in a quoted command
        {"#http_get url=http://anna:s3cret@host/x pw=y",
         "#http_get url=http://anna:****@host/x pw=****"},
        {"#loop ern=\"#http_get url=https://anna:s3cret@host:8443\"",
         "#loop ern=\"#http_get url=https://anna:****@host:8443\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelMaskSecrets(QString::fromUtf8(c.Line)), QString::fromUtf8(c.Shown)) << c.Line;
}

// Every address's password goes, wherever it stands; an address without
// one, and text that only looks alike, stay as they are.
TEST(SecretMask, AddressPasswordsShowAsStars)
{
    const struct {
        const char *Text;
        const char *Shown;
    } cases[] = {
        {"http://user:secret@host/", "http://user:****@host/"},
        {"GET ftp://u:p@a and sftp://v:q@b/c?d", "GET ftp://u:****@a and sftp://v:****@b/c?d"},
        {"http://u:p@ss@host/x", "http://u:****@host/x"}, // "@" inside the password
        {"\"http://u:p@h\" 'https://w:z@i'", "\"http://u:****@h\" 'https://w:****@i'"},
        {"http://user@host/ and http://host:80/", "http://user@host/ and http://host:80/"},
        {"http://u:@host/", "http://u:@host/"}, // an empty password
        {"http://host/path?mail=a:b@c", "http://host/path?mail=a:b@c"},
        {"no address: a:b@c", "no address: a:b@c"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelMaskUrlPasswords(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Shown))
            << c.Text;
}

} // namespace
