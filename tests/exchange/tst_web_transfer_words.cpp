// The "web" module's FTP and SFTP words where the two families answer alike
// without a server: every word and function of a connection that is not
// there fails naming itself, and the connect words refuse line breaks
// before they connect.
#include "uQStringPrint.h"
#include "uTransferTestBase.h"

namespace {

class TransferWordsTest : public qeltest::TransferTestBase {};

TEST_F(TransferWordsTest, WordsWithoutAConnectionNameThemselves)
{
    // A disconnect without a connection does nothing.
    ASSERT_EQ(Run(QStringLiteral("#ftp_disconnect\n#sftp_disconnect")), QString());
    ExpectErrors({
        {"#ftp_upload src={D}/a dst=b", "#ftp_upload, not connected"},
        {"#ftp_download src=a dst={D}/b", "#ftp_download, not connected"},
        {"#ftp_rename src=a dst=b", "#ftp_rename, not connected"},
        {"#ftp_delete fn=a", "#ftp_delete, not connected"},
        {"#ftp_mkdir n=a", "#ftp_mkdir, not connected"},
        {"#ftp_remdir n=a", "#ftp_remdir, not connected"},
        {"#ftp_chgdir n=a", "#ftp_chgdir, not connected"},
        {"#setvar n=x z=$FTP_SIZE(a)", "$FTP_SIZE, not connected"},
        {"#setvar n=x z=$FTP_LIST(a)", "$FTP_LIST, not connected"},
        {"#sftp_upload src={D}/a dst=b", "#sftp_upload, not connected"},
        {"#sftp_download src=a dst={D}/b", "#sftp_download, not connected"},
        {"#sftp_rename src=a dst=b", "#sftp_rename, not connected"},
        {"#sftp_delete fn=a", "#sftp_delete, not connected"},
        {"#sftp_mkdir n=a", "#sftp_mkdir, not connected"},
        {"#sftp_remdir n=a", "#sftp_remdir, not connected"},
        {"#setvar n=x z=$SFTP_SIZE(a)", "$SFTP_SIZE, not connected"},
        {"#setvar n=x z=$SFTP_LIST(a)", "$SFTP_LIST, not connected"},
    });
}

TEST_F(TransferWordsTest, ConnectWordsRefuseLineBreaksBeforeTheyConnect)
{
    ExpectErrors({
        {"#ftp_connect host=a$CHR(10)b prt=1 usr=u pw=p", "#ftp_connect, invalid host"},
        {"#ftp_connect host=127.0.0.1 prt=1 usr=u$CHR(13) pw=p", "#ftp_connect, invalid usr"},
        // FTP sends the password as a command line of its own.
        {"#ftp_connect host=127.0.0.1 prt=1 usr=u pw=p$CHR(13)$CHR(10)DELE",
         "#ftp_connect, invalid pw"},
        {"#sftp_connect av=Y host=a$CHR(0)b prt=1 usr=u pw=p", "#sftp_connect, invalid host"},
        {"#sftp_connect av=Y host=127.0.0.1 prt=1 usr=u$CHR(10) pw=p",
         "#sftp_connect, invalid usr"},
    });
}

} // namespace
