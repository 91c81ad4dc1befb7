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
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelMaskSecrets(QString::fromUtf8(c.Line)), QString::fromUtf8(c.Shown)) << c.Line;
}

} // namespace
