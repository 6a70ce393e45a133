// The parts of the FTP module that need no server: the listing parser, the folder and address
// rules, the account file and its checks.

#include "TestSupport.h"
#include "core/Error.h"
#include "core/Interaction.h"
#include "ftp/FtpAccount.h"
#include "ftp/FtpClient.h"
#include "ftp/FtpListing.h"
#include "ftp/FtpManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace brivo;
using namespace brivo::test;

namespace {

// Builds an expected entry from a name and whether it is a folder, in the order of the brace list,
// so the test tables stay short.
TFtpListEntry Dir(const QString& name) { return {name, true}; }
TFtpListEntry File(const QString& name) { return {name, false}; }

// A Windows (IIS) line: "<DIR>" or the size ends at column 38, the name starts at column 40.
QString WindowsLine(const QString& sizeOrDir, const QString& name) {
  // The head is 17 characters. For a folder, 7 blanks put "<DIR>" at index 24 and the 22-character
  // pad puts the name at index 39. For a file, the size is right-justified to 21, so it ends at
  // index 37, followed by a blank and the name at index 39. Both branches thus land the name at
  // column 40.
  const QString head = QStringLiteral("01-15-21  10:30AM");
  if (sizeOrDir == u"<DIR>") return head + QStringLiteral("       <DIR>          ") + name;
  return head + sizeOrDir.rightJustified(21) + u' ' + name;
}

// Lets gtest print entries as dir:"name" or file:"name" when a comparison fails, instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const TFtpListEntry& e) {
  return os << (e.IsDirectory ? "dir:" : "file:") << '"' << e.Caption.toStdString() << '"';
}

}  // namespace

namespace brivo {
// Placed in namespace brivo so that gtest's argument-dependent lookup finds it for the entry type
// and uses the operator above.
void PrintTo(const TFtpListEntry& e, std::ostream* os) { *os << e; }
}  // namespace brivo

// Guards the helper itself, since the Windows cases below rely on its columns. Indexes are
// 0-based, so 24 and 39 are columns 25 and 40.
TEST(FtpListing, WindowsLineHelperPutsDirAt25AndNameAt40) {
  const QString line = WindowsLine(QStringLiteral("<DIR>"), QStringLiteral("zembra"));
  EXPECT_EQ(line.indexOf(u"<DIR>"), 24);
  EXPECT_EQ(line.indexOf(u"zembra"), 39);
  EXPECT_EQ(WindowsLine(QStringLiteral("1234"), QStringLiteral("a.htm")).indexOf(u"a.htm"), 39);
}

// Each row gives raw listing lines and the exact entry list expected. QList equality checks order
// as well as content.
TEST(FtpListing, ParsesTheTableOfLines) {
  struct Case {
    const char* what;
    QStringList lines;
    QList<TFtpListEntry> expected;
  };
  // Reused below. When a Windows line comes first, this Unix line is cut by the Windows column
  // rule instead: the text from index 39 on, trimmed, becomes a file name because there is no
  // "<DIR>".
  const QString unixDir = QStringLiteral("drwxr-xr-x    2 owner    group        4096 Mar 10 09:15 zembra");
  // The table pins several rules. A Unix name is the ninth field onward, joined by single blanks,
  // so runs of blanks and commas collapse. A quoted field keeps its inner blanks. "." and ".." are
  // dropped in both styles. Folders come first, with each group keeping server order. A short line
  // yields an empty name rather than being skipped.
  const QList<Case> cases = {
      {"unix folder and file with a blank", {unixDir, QStringLiteral("-rw-r--r--    1 owner    group       10240 Mar 10 09:15 my file.htm")},
       {Dir("zembra"), File("my file.htm")}},
      {"two blanks become one", {QStringLiteral("-rw-r--r-- 1 o g 5 Mar 10 09:15 my  file.htm")}, {File("my file.htm")}},
      {"a comma becomes a blank", {QStringLiteral("-rw-r--r-- 1 o g 5 Mar 10 09:15 a,b.txt")}, {File("a b.txt")}},
      {"comma with blanks around it", {QStringLiteral("-rw-r--r-- 1 o g 5 Mar 10 09:15 a , b.txt")}, {File("a b.txt")}},
      {"a quoted part is one field", {QStringLiteral("-rw-r--r-- 1 o g 5 Mar 10 09:15 \"x  y\"")}, {File("x  y")}},
      {"fewer than nine fields give an empty name", {QStringLiteral("-rw-r--r-- 1 o g 5 Mar 10")}, {File("")}},
      {"unix . and .. removed", {QStringLiteral("drwxr-xr-x 2 o g 4096 Mar 10 09:15 ."),
                                 QStringLiteral("drwxr-xr-x 2 o g 4096 Mar 10 09:15 .."), unixDir},
       {Dir("zembra")}},
      {"folders first, otherwise server order",
       {QStringLiteral("-rw-r--r-- 1 o g 5 Mar 10 09:15 b.htm"), QStringLiteral("drwxr-xr-x 2 o g 5 Mar 10 09:15 z"),
        QStringLiteral("-rw-r--r-- 1 o g 5 Mar 10 09:15 a.htm"), QStringLiteral("drwxr-xr-x 2 o g 5 Mar 10 09:15 c")},
       {Dir("z"), Dir("c"), File("b.htm"), File("a.htm")}},
      {"a leading total line is no entry and keeps the unix style",
       {QStringLiteral("total 8"), unixDir}, {Dir("zembra")}},
      {"windows folder and file", {WindowsLine(QStringLiteral("1234"), QStringLiteral("video player.htm")),
                                   WindowsLine(QStringLiteral("<DIR>"), QStringLiteral("zembra"))},
       {Dir("zembra"), File("video player.htm")}},
      {"windows line shorter than 40 gives an empty name", {QStringLiteral("01-15-21  10:30AM       <DIR>")}, {Dir("")}},
      {"windows . and .. removed", {WindowsLine(QStringLiteral("<DIR>"), QStringLiteral(".")),
                                    WindowsLine(QStringLiteral("<DIR>"), QStringLiteral(".."))},
       {}},
      {"the first line decides the style", {WindowsLine(QStringLiteral("<DIR>"), QStringLiteral("w")), unixDir},
       {Dir("w"), File(unixDir.mid(39).trimmed())}},
      {"empty listing", {}, {}},
  };
  // The case's text labels any failure, so a broken row names itself.
  for (const Case& c : cases) EXPECT_EQ(ParseFtpListing(c.lines), c.expected) << c.what;
}

// Blanks and tabs separate fields, with runs counting once and ends ignored. Each comma separates
// on its own, so "a,,b" and "a," produce empty fields. Inside quotes a doubled quote stands for
// one quote, and an unclosed quote runs to the end.
TEST(FtpListing, SplitsFields) {
  EXPECT_EQ(SplitListingFields(QStringLiteral("  a   b\tc  ")), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(SplitListingFields(QStringLiteral("a,,b")), (QStringList{"a", "", "b"}));
  EXPECT_EQ(SplitListingFields(QStringLiteral("a,")), (QStringList{"a", ""}));
  EXPECT_EQ(SplitListingFields(QStringLiteral("\"a \"\"q\"\" b\" c")), (QStringList{"a \"q\" b", "c"}));
  EXPECT_EQ(SplitListingFields(QStringLiteral("\"open")), (QStringList{"open"}));
  EXPECT_TRUE(SplitListingFields(QString()).isEmpty());
}

// Only "-r--------" counts as Unix here, while the eleven-character "----------x" and a date line
// count as Windows. A leading "total" line still yields Unix even though the line after it is only
// four characters.
TEST(FtpListing, StyleIsDecidedByTheFirstTenCharacters) {
  EXPECT_EQ(DetectListingStyle({QStringLiteral("-r--------")}), TFtpListingStyle::Unix);
  EXPECT_EQ(DetectListingStyle({QStringLiteral("----------x")}), TFtpListingStyle::Windows);
  EXPECT_EQ(DetectListingStyle({QStringLiteral("01-15-21  10:30AM")}), TFtpListingStyle::Windows);
  EXPECT_EQ(DetectListingStyle({QStringLiteral("total 3"), QStringLiteral("drwx")}), TFtpListingStyle::Unix);
}

// The folder is the text between the first quote and its closing quote, with doubled quotes read
// as one and bytes read as UTF-8. An unclosed quote, no quotes, a code other than 257, or an empty
// reply give no value. Empty quotes give an empty folder.
TEST(FtpListing, ReadsTheFolderOfAPwdReply) {
  EXPECT_EQ(ParseFtpPwdReply("257 \"/\" is the current directory."), std::optional<QString>(u"/"_qs));
  EXPECT_EQ(ParseFtpPwdReply("257 \"/a \"\"b\"\" c\" is current"), std::optional<QString>(u"/a \"b\" c"_qs));
  EXPECT_EQ(ParseFtpPwdReply("257 \"/caf\xc3\xa9\""), std::optional<QString>(u"/caf\u00e9"_qs));
  EXPECT_EQ(ParseFtpPwdReply("257 \"\""), std::optional<QString>(u""_qs));
  EXPECT_FALSE(ParseFtpPwdReply("257 \"/open").has_value());
  EXPECT_FALSE(ParseFtpPwdReply("257 no quotes").has_value());
  EXPECT_FALSE(ParseFtpPwdReply("550 \"/x\" missing").has_value());
  EXPECT_FALSE(ParseFtpPwdReply("").has_value());
}

// Backslashes become slashes, and a leading and a trailing slash are ensured once each. An empty
// folder becomes "/".
TEST(FtpListing, NormalizesTheRemoteFolder) {
  EXPECT_EQ(NormalizeRemoteFolder(QString()), u"/");
  EXPECT_EQ(NormalizeRemoteFolder(QStringLiteral("htdocs")), u"/htdocs/");
  EXPECT_EQ(NormalizeRemoteFolder(QStringLiteral("\\www\\site")), u"/www/site/");
  EXPECT_EQ(NormalizeRemoteFolder(QStringLiteral("/public_html/")), u"/public_html/");
}

TEST(FtpListing, ProposesTheAddress) {
  const QString host = QStringLiteral("example.org");
  struct Case {
    QString address;
    bool appendPage;
    QString remote, full, suggested;
  };
  // With appendPage, Full is the typed address's folder plus videoplayer.htm. Suggested drops a
  // leading "public_html" or "htdocs" segment, but not "HTDOCS", so the match is case-sensitive.
  // Without appendPage, a typed page is kept and a folder gains "/". An address with no host, or
  // no address at all, is built from host plus remote folder.
  const QList<Case> cases = {
      {QStringLiteral("http://example.org/public_html/index.html"), true, QStringLiteral("/public_html/"),
       QStringLiteral("http://example.org/public_html/videoplayer.htm"), QStringLiteral("http://example.org/videoplayer.htm")},
      {QStringLiteral("http://example.org/htdocs/site/index.html"), true, QStringLiteral("/htdocs/site/"),
       QStringLiteral("http://example.org/htdocs/site/videoplayer.htm"), QStringLiteral("http://example.org/site/videoplayer.htm")},
      {QStringLiteral("http://example.org/HTDOCS/index.html"), true, QStringLiteral("/HTDOCS/"),
       QStringLiteral("http://example.org/HTDOCS/videoplayer.htm"), QStringLiteral("http://example.org/HTDOCS/videoplayer.htm")},
      // "Click Here": a typed page is kept, a typed folder gets a final "/".
      {QStringLiteral("http://my.site/a/index.html"), false, QStringLiteral("/"),
       QStringLiteral("http://my.site/a/index.html"), QStringLiteral("http://my.site/a/index.html")},
      {QStringLiteral("http://my.site/videos"), false, QStringLiteral("/"),
       QStringLiteral("http://my.site/videos/"), QStringLiteral("http://my.site/videos/")},
      {QStringLiteral("http://"), false, QStringLiteral("/www/"),
       QStringLiteral("http://example.org/www/videoplayer.htm"), QStringLiteral("http://example.org/www/videoplayer.htm")},
      {QString(), false, QStringLiteral("/"),
       QStringLiteral("http://example.org/videoplayer.htm"), QStringLiteral("http://example.org/videoplayer.htm")},
  };
  for (const Case& c : cases) {
    const TPublishAddress a = ProposePublishAddress(c.address, c.appendPage, host, c.remote);
    EXPECT_EQ(a.Full, c.full) << c.address.toStdString();
    EXPECT_EQ(a.Suggested, c.suggested) << c.address.toStdString();
  }
  // With no typed address, the default applies the same segment dropping: "/public_html/" on
  // example.org becomes the bare host plus the page.
  EXPECT_EQ(DefaultPublishAddress(host, QStringLiteral("/public_html/")).Suggested,
            u"http://example.org/videoplayer.htm");
}

// The scheme check ignores case and gives one fixed message. An empty host passes this check.
TEST(FtpAccountChecks, HostAndPortMessages) {
  const QString scheme = QStringLiteral("Please do not fill in any http:// or ftp:// in Ftp Host");
  EXPECT_EQ(FtpHostProblem(QStringLiteral("FTP://ftp.example.org")), scheme);
  EXPECT_EQ(FtpHostProblem(QStringLiteral("Http://example.org")), scheme);
  EXPECT_EQ(FtpHostProblem(QStringLiteral("ftp.example.org")), QString());
  EXPECT_EQ(FtpHostProblem(QString()), QString());  // an empty host is accepted

  // Out-of-range numbers, negatives included, get the range message. Text that is not a number, or
  // is empty, gets the other one.
  const QString range = QStringLiteral("The ftp port should be a number in between 1 - 65535");
  const QString number = QStringLiteral("This is not a valid ftp port number");
  EXPECT_EQ(FtpPortProblem(QStringLiteral("0")), range);
  EXPECT_EQ(FtpPortProblem(QStringLiteral("65536")), range);
  EXPECT_EQ(FtpPortProblem(QStringLiteral("-5")), range);
  EXPECT_EQ(FtpPortProblem(QStringLiteral("abc")), number);
  EXPECT_EQ(FtpPortProblem(QString()), number);
  EXPECT_EQ(FtpPortProblem(QStringLiteral("21")), QString());
  EXPECT_EQ(FtpPortProblem(QStringLiteral("65535")), QString());

  // Any port that fails the checks falls back to 21, so "70000" does not wrap or clamp.
  EXPECT_EQ(FtpPortNumber(QStringLiteral("2121")), 2121);
  EXPECT_EQ(FtpPortNumber(QStringLiteral("abc")), 21);
  EXPECT_EQ(FtpPortNumber(QStringLiteral("70000")), 21);

  // ScriptedInteraction records every box shown, and its events accumulate across calls. The host
  // problem alone is reported even though the port is also bad. The count staying at 2 shows that
  // a valid account opens no box.
  ScriptedInteraction ui;
  TFtpAccount account;
  account.Host = QStringLiteral("ftp://x");
  account.Port = QStringLiteral("abc");
  EXPECT_FALSE(ValidateFtpAccount(account, ui));  // the host check comes first, one box only
  ASSERT_EQ(ui.Events().size(), 1);
  EXPECT_EQ(ui.Events()[0].kind, u"Information");
  EXPECT_EQ(ui.Events()[0].text, scheme);
  account.Host = QStringLiteral("x");
  EXPECT_FALSE(ValidateFtpAccount(account, ui));
  EXPECT_EQ(ui.Events().last().text, number);
  account.Port = QStringLiteral("21");
  EXPECT_TRUE(ValidateFtpAccount(account, ui));
  EXPECT_EQ(ui.Events().size(), 2);
}

TEST(FtpAccountChecks, ModeShownAndUsed) {
  TFtpAccount account;
  // The comparison is exact and case-sensitive: only "active" shows Active, so "Active" and
  // "ACTIVE" show Passive.
  for (const char* mode : {"passive", "", "Active", "ACTIVE", "pasv"}) {
    account.TransferMode = QString::fromLatin1(mode);
    EXPECT_FALSE(account.ShowsActive()) << mode;
  }
  account.TransferMode = QStringLiteral("active");
  EXPECT_TRUE(account.ShowsActive());
  EXPECT_FALSE(account.Passive());
  account.TransferMode = QStringLiteral("Passive");
  // "Passive" neither shows Active nor switches the upload to passive, so the shown mode and the
  // used mode can differ.
  EXPECT_FALSE(account.Passive());  // only exactly "passive" switches the upload
}

// %d and %s are filled in order, "%%" gives "%", and missing arguments become empty. Filled text
// is not scanned again, so an argument "%d" stays literal.
TEST(FtpAccountChecks, FillsPlaceholders) {
  EXPECT_EQ(FillPlaceholders(QStringLiteral("(%d of %d)"), {"1", "8"}), u"(1 of 8)");
  EXPECT_EQ(FillPlaceholders(QStringLiteral("%s is 100%%"), {"x"}), u"x is 100%");
  EXPECT_EQ(FillPlaceholders(QStringLiteral("%s %s %s"), {"a"}), u"a  ");
  EXPECT_EQ(FillPlaceholders(QStringLiteral("%s"), {"%d"}), u"%d");
}

// Loading a missing file creates it with every key at its default. The file is not readable by
// group or others, uses CRLF line ends, and lists keys in a fixed order, which the exact byte
// comparison pins.
TEST(FtpAccountFile, CreatedWithDefaultsThenRoundTrips) {
  TempDir dir;
  const QString ini = dir.Path() + QStringLiteral("BrivoFlashVideoPlayer.ini");
  const TFtpAccount fresh = LoadFtpAccount(ini);
  EXPECT_EQ(fresh, TFtpAccount{});
  EXPECT_EQ(fresh.Port, u"21");
  EXPECT_EQ(fresh.TransferMode, u"active");
  ASSERT_TRUE(QFile::exists(ini));
  EXPECT_EQ(QFileInfo(ini).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
  EXPECT_EQ(ReadAll(ini),
            "[Settings]\r\ndefFtpHost=\r\ndefFtpUser=\r\ndefFtpPass=\r\ndefFtpDir=\r\ndefFtpPort=21\r\n"
            "defTransferMode=active\r\ndefProtocol=ftp\r\ndefKeyFile=\r\ndefRememberPassword=1\r\n"
            "defOnlyChanged=0\r\n");

  TFtpAccount account;
  account.Host = QStringLiteral("ftp.example.org");
  account.User = QStringLiteral("me@example.org");
  // Leading and trailing blanks, ';', '=', ',', '#', a quote and a non-ASCII letter all survive a
  // save and load unchanged. The same holds for the blank before the port and the backslash in the
  // folder.
  account.Password = QStringLiteral(" p;a=s,s\"#w\u00f6rd ");
  account.Dir = QStringLiteral("\\public_html");
  account.Port = QStringLiteral(" 2121");
  account.TransferMode = QStringLiteral("passive");
  account.Protocol = TFtpProtocol::Sftp;
  account.KeyFile = QStringLiteral("/home/me/.ssh/id_ed25519");
  account.OnlyChanged = true;
  SaveFtpAccount(ini, account);
  EXPECT_EQ(LoadFtpAccount(ini), account);
}

TEST(FtpAccountFile, ReadsAndKeepsAFileWrittenElsewhere) {
  TempDir dir;
  // The section name and keys match regardless of case, and blanks around a key and its value are
  // trimmed. The same key in "[Other]" is ignored. "[broken" is not a header, so the lines after
  // it still belong to [settings]. Surrounding quotes are stripped, the first of two duplicate
  // keys wins, and missing keys take defaults.
  const QString ini = dir.Write(QStringLiteral("a.ini"),
                                "; written by hand\r\n[Other]\r\ndefFtpHost=not this one\r\n"
                                "[settings]\r\n DEFFTPHOST = ftp.example.org \r\ngarbage without equals\r\n=orphan\r\n[broken\r\n"
                                "defFtpPass=p,w ; x\r\n"
                                "defFtpDir=\\public_html\r\ndefFtpUser=\"  spaced  \"\r\ndefFtpUser=second\r\n"
                                "\r\n[Later]\r\nkeep=me\r\n");
  TFtpAccount account = LoadFtpAccount(ini);
  EXPECT_EQ(account.Host, u"ftp.example.org");
  EXPECT_EQ(account.Password, u"p,w ; x");  // commas and semicolons are part of the value
  EXPECT_EQ(account.Dir, u"\\public_html");
  EXPECT_EQ(account.User, u"  spaced  ");
  EXPECT_EQ(account.Port, u"21");
  EXPECT_EQ(account.TransferMode, u"active");

  // Both values test the writer: a value that starts and ends with quotes must read back with its
  // quotes, and line breaks must not split the file.
  account.Password = QStringLiteral("\"quoted\"");
  account.Dir = QStringLiteral("line\r\nbreak");
  SaveFtpAccount(ini, account);
  const QString text = QString::fromUtf8(ReadAll(ini));
  // Everything before the section and every unknown line is kept byte for byte. Existing keys are
  // rewritten in place under their stored spelling without the blanks. Missing keys are appended
  // at the end of the section, ahead of its blank line.
  EXPECT_TRUE(text.startsWith(u"; written by hand\r\n[Other]\r\ndefFtpHost=not this one\r\n[settings]\r\n"));
  EXPECT_TRUE(text.contains(u"\r\nDEFFTPHOST=ftp.example.org\r\n"));  // replaced where it stood
  EXPECT_TRUE(text.contains(u"defFtpPort=21\r\ndefTransferMode=active\r\ndefProtocol=ftp\r\ndefKeyFile=\r\n"
                            u"defRememberPassword=1\r\ndefOnlyChanged=0\r\n\r\n[Later]\r\nkeep=me\r\n"));
  // The existing password line is replaced, not duplicated by the appended keys.
  EXPECT_EQ(text.count(QStringLiteral("defFtpPass=")), 1);
  EXPECT_TRUE(text.contains(u"\r\ngarbage without equals\r\n=orphan\r\n[broken\r\n"));
  const TFtpAccount back = LoadFtpAccount(ini);
  EXPECT_EQ(back.Password, u"\"quoted\"");
  EXPECT_EQ(back.Dir, u"linebreak");  // a value is one line
  EXPECT_EQ(back.User, u"  spaced  ");
}

TEST(FtpAccountFile, MissingKeysTakeTheirDefaults) {
  TempDir dir;
  const QString ini = dir.Write(QStringLiteral("a.ini"), "[Settings]\r\ndefFtpHost=h\r\ndefTransferMode=\r\n");
  const TFtpAccount account = LoadFtpAccount(ini);
  EXPECT_EQ(account.Host, u"h");
  EXPECT_EQ(account.Port, u"21");
  // Only a missing key takes its default; a key present with an empty value keeps the empty
  // string.
  EXPECT_EQ(account.TransferMode, u"");  // present but empty stays empty: shown as Passive, uploads active
  EXPECT_FALSE(account.ShowsActive());
  EXPECT_FALSE(account.Passive());
  // A file from before the secure protocols: plain FTP, the password kept, all files sent.
  EXPECT_EQ(account.Protocol, TFtpProtocol::Ftp);
  EXPECT_TRUE(account.RememberPassword);
  EXPECT_FALSE(account.OnlyChanged);

  // Protocol values are trimmed and matched regardless of case, and anything unknown, even empty,
  // reads as plain FTP. The port fallback then follows the protocol, 22 for SFTP.
  const struct {
    const char* value;
    TFtpProtocol protocol;
  } protocols[] = {{"ftps", TFtpProtocol::Ftps}, {" SFTP ", TFtpProtocol::Sftp}, {"scp", TFtpProtocol::Ftp},
                   {"", TFtpProtocol::Ftp}};
  for (const auto& c : protocols) {
    const QString other = dir.Write(QStringLiteral("p.ini"), QByteArray("[Settings]\r\ndefProtocol=") + c.value +
                                                                 "\r\ndefRememberPassword=0\r\n");
    const TFtpAccount read = LoadFtpAccount(other);
    EXPECT_EQ(read.Protocol, c.protocol) << c.value;
    EXPECT_FALSE(read.RememberPassword);
    EXPECT_EQ(FtpPortNumber(QStringLiteral("x"), read.Protocol), FtpDefaultPort(c.protocol));
  }
  EXPECT_EQ(FtpDefaultPort(TFtpProtocol::Sftp), 22);
}

TEST(FtpAccountFile, ReadingWithoutCreateLeavesNoFile) {
  TempDir dir;
  const QString ini = dir.Path() + QStringLiteral("none.ini");
  // Passing false reads defaults for a missing file without writing one.
  EXPECT_EQ(LoadFtpAccount(ini, false), TFtpAccount{});
  EXPECT_FALSE(QFile::exists(ini));
}

TEST(FtpAccountFile, UnwritableFileIsReported) {
  TempDir dir;
  const QString blocker = dir.Write(QStringLiteral("file"), "x");
  // The path runs through a regular file, so the folder cannot be made and the first-use write
  // fails. Loading throws the Error shown instead of returning defaults.
  const QString ini = blocker + QStringLiteral("/BrivoFlashVideoPlayer.ini");
  try {
    LoadFtpAccount(ini);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Text(), QStringLiteral("Unable to write to ") + ini);
  }
}

TEST(FtpAccountFile, LivesBesideTheProgramOnlyWhenThatIsWritable) {
  TestFolders folders;
  EXPECT_EQ(FtpAccountFilePath(), folders.Get().ProgramFolder + QStringLiteral("BrivoFlashVideoPlayer.ini"));

  // An installed program folder that cannot be written: the per-user configuration folder.
  const QString readOnly = folders.Root().Path() + QStringLiteral("installed/");
  QDir().mkpath(readOnly);
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
  // Checked before relying on the read-only mode. When running as root the folder stays writable,
  // and the second check below would not hold.
  const bool canStillWrite = QFileInfo(readOnly).isWritable();  // root ignores permissions
  // A program folder that does not exist behaves like an unwritable one: the file moves to the
  // per-user configuration folder.
  InstallFolders(AppFolders::Compute(folders.Root().Path() + QStringLiteral("missing/"),
                                     folders.Root().Path() + QStringLiteral("appdata")));
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/brivo-vp/BrivoFlashVideoPlayer.ini");
  EXPECT_EQ(FtpAccountFilePath(), config);
  if (!canStillWrite) {
    InstallFolders(AppFolders::Compute(readOnly, folders.Root().Path() + QStringLiteral("appdata")));
    EXPECT_EQ(FtpAccountFilePath(), config);
  }
  // Write access is given back so the test leaves the folder removable.
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  LoadFtpAccount(config);  // the configuration folder is made on first use
  EXPECT_TRUE(QFile::exists(config));
}

// The manifest and the trusted certificates are files of our own, yet read as they are found:
// lines that do not read are passed over, and what is written reads back the same.
TEST(FtpLocalRecords, UnreadableLinesArePassedOver) {
  TempDir dir;
  const QByteArray sha(64, 'a');
  // Only two lines are valid: a 64-character lowercase hash, a non-negative size and a
  // percent-encoded path. A negative or non-numeric size, a hash that is short or uppercase, a
  // missing path, and a line of stray bytes are all skipped. The last line counts without a final
  // newline.
  const QString manifestFile = dir.Write(
      QStringLiteral("m.manifest"),
      "# brivo-vp upload manifest 1\n" + sha + " 12 zembra/a%20b.flv\n" + sha + " -1 neg.flv\n" + sha +
          " x bad.flv\n" + QByteArray(63, 'a') + " 1 short.flv\n" + QByteArray(64, 'A') + " 1 upper.flv\n" + sha +
          " 1\n\xff\xfe garbage\n" + sha + " 3 last.htm");
  TFtpManifest manifest;
  manifest.Load(manifestFile);
  EXPECT_EQ(manifest.Count(), 2);
  // A match needs the decoded path, the size and the hash all equal, so a one-byte size change
  // breaks it.
  EXPECT_TRUE(manifest.Matches(QStringLiteral("zembra/a b.flv"), 12, sha));
  EXPECT_FALSE(manifest.Matches(QStringLiteral("zembra/a b.flv"), 13, sha));
  EXPECT_TRUE(manifest.Matches(QStringLiteral("last.htm"), 3, sha));
  // A newline inside a name must be written so that it neither breaks the line format nor is lost,
  // as the reload below proves.
  manifest.Set(QStringLiteral("new line\n.htm"), 0, QByteArray(64, 'b'));
  manifest.Save(manifestFile);
  TFtpManifest back;
  back.Load(manifestFile);
  EXPECT_EQ(back.Count(), 3);
  EXPECT_TRUE(back.Matches(QStringLiteral("new line\n.htm"), 0, QByteArray(64, 'b')));

  const QString known = dir.Write(QStringLiteral("known"), "garbage\nhost:21\nhost:21 SHA256:AA extra\n"
                                                           "other:21 MD5:00\nHOST:21 SHA256:AB:CD\n");
  // An entry is "host:port fingerprint". A line with a missing or extra field is ignored, the host
  // match ignores case, and an MD5 entry is not returned.
  EXPECT_EQ(KnownCertificate(known, QStringLiteral("host:21")), std::optional<QString>(QStringLiteral("SHA256:AB:CD")));
  EXPECT_FALSE(KnownCertificate(known, QStringLiteral("other:21")).has_value());
  // Remembering a known host replaces its entry, so exactly one line for it remains and the newer
  // fingerprint wins.
  RememberCertificate(known, QStringLiteral("host:21"), QStringLiteral("SHA256:EF"));
  EXPECT_EQ(KnownCertificate(known, QStringLiteral("host:21")), std::optional<QString>(QStringLiteral("SHA256:EF")));
  EXPECT_EQ(QString::fromUtf8(ReadAll(known)).count(QStringLiteral("host:21 SHA256")), 1);
}
