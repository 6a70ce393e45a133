// self-check: proves the installation and the libraries work on this machine, for a start
// without a display and for support questions.

#include "app/AppFolders.h"
#include "app/Identity.h"
#include "cli/Cli.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/UserGuide.h"
#include "core/Zip.h"
#include "media/VideoInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#include <curl/curl.h>
#include <zip.h>

namespace brivo::cli {
namespace {

// Runs a fixed series of checks, printing "ok" or "FAILED" for each and counting the failures. The
// exit code is kFailed if any check failed and kOk otherwise.
int RunSelfCheck(Context& ctx) {
  QCommandLineParser parser;
  bool done = false;
  if (int code = Parse(ctx, parser,
                       QStringLiteral("usage: brivo-vp self-check\n\n"
                                      "Checks the installation tree (with the user guide), the libraries and a zip round trip."),
                       &done);
      done)
    return code;

  const AppFolders& f = Folders();
  int failures = 0;
  // The detail is printed after a colon only when it is non-empty.
  const auto check = [&](const QString& what, bool ok, const QString& detail) {
    ctx.out << (ok ? "ok      " : "FAILED  ") << what << (detail.isEmpty() ? "" : ": ") << detail << "\n";
    if (!ok) ++failures;
  };
  ctx.out << ProductTitle << ' ' << ProductVersion << "\n";
  check(QStringLiteral("program folder"), QFileInfo(f.FilesFolder).isDir(), f.ProgramFolder);
  check(QStringLiteral("templates folder"), QFileInfo(f.TemplatesFolder).isDir(), f.TemplatesFolder);
  check(QStringLiteral("scratch folder"), QFileInfo(f.UserDataFolder).isDir(), f.UserDataFolder);
  check(QStringLiteral("user guide"), QFileInfo(UserGuidePath(GuideContentsPage)).isFile(),
        UserGuidePath(GuideContentsPage));
  // The media detail starts as the compile-time library versions and is replaced by the error text
  // if EnsureMediaLibraries throws.
  QString media = QStringLiteral("libavformat %1, libavcodec %2")
                      .arg(QString::fromLatin1(AV_STRINGIFY(LIBAVFORMAT_VERSION)),
                           QString::fromLatin1(AV_STRINGIFY(LIBAVCODEC_VERSION)));
  // FFmpeg counts as working only if an encoder named "flv" is found and EnsureMediaLibraries does
  // not throw.
  bool mediaOk = avcodec_find_encoder_by_name("flv") != nullptr;
  try {
    EnsureMediaLibraries();  // the versions found at run time are those built against
  } catch (const Error& e) {
    mediaOk = false;
    media = e.Text();
  }
  check(QStringLiteral("FFmpeg"), mediaOk, media);
  check(QStringLiteral("libcurl"), curl_version_info(CURLVERSION_NOW) != nullptr,
        QString::fromLatin1(curl_version()));

  // Scratch paths under UserDataFolder: a source tree to zip, a folder to unzip into, and the
  // archive itself.
  const QString src = f.UserDataFolder + QStringLiteral("selfcheck/in/"),
                dst = f.UserDataFolder + QStringLiteral("selfcheck/out/"),
                zipFile = f.UserDataFolder + QStringLiteral("selfcheck/test.zip");
  QDir().mkpath(src + QStringLiteral("sub"));
  QFile file(src + QStringLiteral("sub/hello.txt"));
  // The round trip can pass only if the five-byte sample file was written in full.
  bool zipOk = file.open(QIODevice::WriteOnly) && file.write("hello") == 5;
  file.close();
  // The archive is unpacked and the sample is read back from the same relative path. It must hold
  // exactly "hello". Any std::exception fails the check.
  try {
    ZipFolder(src, zipFile);
    UnzipToFolder(zipFile, dst);
    QFile back(dst + QStringLiteral("sub/hello.txt"));
    zipOk = zipOk && back.open(QIODevice::ReadOnly) && back.readAll() == "hello";
  } catch (const std::exception&) {
    zipOk = false;
  }
  check(QStringLiteral("zip round trip"), zipOk, QString::fromLatin1(zip_libzip_version()));
  // ClearFolder is called on the whole UserDataFolder, not only on the selfcheck subfolder.
  ClearFolder(f.UserDataFolder);
  ctx.out << (failures ? "self-check failed\n" : "self-check passed\n");
  return failures ? kFailed : kOk;
}

const Registration reg{{QStringLiteral("self-check"),
                        QStringLiteral("Check the installation and the libraries"), &RunSelfCheck}};

}  // namespace
}  // namespace brivo::cli
