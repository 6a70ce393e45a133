#include "ftp/FtpClient.h"

#include "app/Localization.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Interaction.h"
#include "ftp/FtpAccount.h"
#include "ftp/FtpListing.h"
#include "ftp/FtpManifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <curl/curl.h>
#include <limits>
#include <mutex>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace brivo {

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* replies = static_cast<QList<QByteArray>*>(user);
  replies->append(QByteArray(data, qsizetype(size * count)).trimmed());
  return size * count;
}

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  if (user) static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
  return size * count;
}

struct Upload {
  QFile* file = nullptr;
  TSha256* hash = nullptr;
};

size_t OnRead(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  if (!upload) return CURL_READFUNC_ABORT;
  const qint64 got = upload->file->read(buffer, qint64(size * count));
  if (got < 0) return CURL_READFUNC_ABORT;
  if (upload->hash) upload->hash->Add(buffer, got);
  return size_t(got);
}

// The stall watch: libcurl's own low-speed check averages over five seconds and misses a TLS
// connection blocked on a full buffer, so the client counts the time since a byte last moved.
struct Watch {
  const std::atomic<bool>* abort = nullptr;
  qint64 stallMs = 0;
  curl_off_t moved = -1;
  QElapsedTimer since;
  bool stalled = false;
};

int OnProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t uploadTotal, curl_off_t uploaded) {
  auto* watch = static_cast<Watch*>(user);
  if (!watch) return 0;
  if (watch->abort && watch->abort->load()) return 1;
  if (downloaded + uploaded != watch->moved) {
    watch->moved = downloaded + uploaded;
    watch->since.restart();
    return 0;
  }
  // Once a file is handed over whole, the server's reply waits for the bytes still in the
  // network buffers, which reach it at its own pace.
  const bool handedOver = uploadTotal > 0 && uploaded >= uploadTotal;
  if (watch->since.elapsed() > (handedOver ? kFtpReplyWaitFactor : 1) * watch->stallMs) {
    watch->stalled = true;
    return 1;
  }
  return 0;
}

bool IsErrorReply(const QByteArray& line) {
  return line.size() >= 3 && (line[0] == '4' || line[0] == '5') && std::isdigit(uchar(line[1])) &&
         std::isdigit(uchar(line[2]));
}

QString WithoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path.isEmpty() ? QStringLiteral("/") : path;
}

// "/a/./b/../c" -> "/a/c"; never above "/".
QString CleanAbsolute(const QString& path) {
  QStringList parts;
  for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
    if (part == u".") continue;
    if (part == u"..") {
      if (!parts.isEmpty()) parts.removeLast();
      continue;
    }
    parts << part;
  }
  return u'/' + parts.join(u'/');
}

// An SFTP quote argument: double quotes, with the quote and the backslash escaped.
QByteArray QuotedPath(const QString& path) {
  QByteArray bytes = path.toUtf8();
  bytes.replace('\\', "\\\\").replace('"', "\\\"");
  return '"' + bytes + '"';
}

QString HexFingerprint(const unsigned char* digest, unsigned length) {
  QStringList bytes;
  for (unsigned i = 0; i < length; ++i) bytes << QStringLiteral("%1").arg(digest[i], 2, 16, QChar(u'0')).toUpper();
  return QStringLiteral("SHA256:") + bytes.join(u':');
}

}  // namespace

// What the identity checks of the last handshake saw. The TLS check is reached from OpenSSL's
// verify callback through the SSL_CTX, which libcurl keeps with the cached connection: so it
// lives as long as the client, not one operation.
struct TFtpClient::Checks {
  QString trusted;      // FTPS: the fingerprint trusted for this host; empty: the system's store decides
  QString accept;       // the fingerprint the user agreed to trust now
  QString fingerprint;  // of the certificate or host key presented
  QString problem;      // why the certificate did not verify
  bool sawMismatch = false;  // SFTP: known_hosts holds another key for the host
  bool rejected = false;     // the check refused the server
};

namespace {

int TlsIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

int OnVerify(int ok, X509_STORE_CTX* store) {
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* checks = ssl ? static_cast<TFtpClient::Checks*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), TlsIndex())) : nullptr;
  if (!checks) return ok;
  if (X509* leaf = X509_STORE_CTX_get0_cert(store)) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (X509_digest(leaf, EVP_sha256(), digest, &length)) checks->fingerprint = HexFingerprint(digest, length);
  }
  // A certificate trusted by its fingerprint stands in for the system's store and the name
  // check: exactly that one passes, any other is refused.
  if (!checks->trusted.isEmpty() || !checks->accept.isEmpty()) {
    if (checks->fingerprint == checks->trusted || checks->fingerprint == checks->accept) {
      X509_STORE_CTX_set_error(store, X509_V_OK);
      return 1;
    }
    checks->rejected = true;
    X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
    if (checks->problem.isEmpty())
      checks->problem = QString::fromUtf8(X509_verify_cert_error_string(X509_V_ERR_CERT_REJECTED));
    return 0;
  }
  if (!ok && checks->problem.isEmpty())
    checks->problem = QString::fromUtf8(X509_verify_cert_error_string(X509_STORE_CTX_get_error(store)));
  return ok;
}

CURLcode OnSslContext(CURL*, void* context, void* user) {
  auto* ctx = static_cast<SSL_CTX*>(context);
  SSL_CTX_set_ex_data(ctx, TlsIndex(), user);
  SSL_CTX_set_verify(ctx, SSL_CTX_get_verify_mode(ctx), &OnVerify);
  return CURLE_OK;
}

int OnSshKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match, void* user) {
  auto* checks = static_cast<TFtpClient::Checks*>(user);
  const QByteArray blob = found->len ? QByteArray(found->key, qsizetype(found->len)) : QByteArray::fromBase64(found->key);
  // As OpenSSH prints it: unpadded base64 of the key blob's SHA-256.
  QByteArray digest = QCryptographicHash::hash(blob, QCryptographicHash::Sha256).toBase64();
  while (digest.endsWith('=')) digest.chop(1);
  checks->fingerprint = QStringLiteral("SHA256:") + QString::fromLatin1(digest);
  checks->sawMismatch = match == CURLKHMATCH_MISMATCH;
  if (match == CURLKHMATCH_OK) return CURLKHSTAT_FINE;
  if (!checks->accept.isEmpty() && checks->accept == checks->fingerprint)
    return match == CURLKHMATCH_MISSING ? CURLKHSTAT_FINE_ADD_TO_FILE : CURLKHSTAT_FINE_REPLACE;
  checks->rejected = true;
  return CURLKHSTAT_REJECT;
}

}  // namespace

QString FtpTrustQuestion(const TFtpTrustError& error) {
  return error.Text() + QStringLiteral("\r\n\r\n") +
         FillPlaceholders(Msg(QStringLiteral("msgFtpTrustQuestion"),
                              QStringLiteral("Do you trust this server and want to remember it for %s?")),
                          {error.Host});
}

QString FtpKnownCertificatesPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/brivo-vp/known_certificates");
}

namespace {
QStringList CertificateLines(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(in.readAll()).split(u'\n');
}
}  // namespace

std::optional<QString> KnownCertificate(const QString& file, const QString& hostPort) {
  for (const QString& line : CertificateLines(file)) {
    const QStringList fields = line.simplified().split(u' ');
    if (fields.size() == 2 && fields[0].compare(hostPort, Qt::CaseInsensitive) == 0 && fields[1].startsWith(u"SHA256:"))
      return fields[1];
  }
  return std::nullopt;
}

void RememberCertificate(const QString& file, const QString& hostPort, const QString& fingerprint) {
  QStringList kept;
  for (const QString& line : CertificateLines(file)) {
    const QString first = line.simplified().section(u' ', 0, 0);
    if (!line.trimmed().isEmpty() && first.compare(hostPort, Qt::CaseInsensitive) != 0) kept << line.trimmed();
  }
  kept << hostPort.toLower() + u' ' + fingerprint;
  if (!QDir().mkpath(QFileInfo(file).absolutePath()))
    throw Error(FillPlaceholders(Msg(QStringLiteral("msgUnableToWrite"), QStringLiteral("Unable to write to %s")), {file}));
  try {
    WriteFileAtomically(file, (kept.join(u'\n') + u'\n').toUtf8());
  } catch (const Error&) {
    throw Error(FillPlaceholders(Msg(QStringLiteral("msgUnableToWrite"), QStringLiteral("Unable to write to %s")), {file}));
  }
}

struct TFtpClient::Request {
  explicit Request(QByteArray u, QList<QByteArray> q = {}) : url(std::move(u)), quote(std::move(q)) {}
  QByteArray url;
  QList<QByteArray> quote;
  bool nobody = false;
  bool dirListOnly = false;
  Upload* upload = nullptr;
  QByteArray* sink = nullptr;
};

TFtpClient::TFtpClient() : m_checks(std::make_unique<Checks>()) {
  GlobalInit();
  m_curl = curl_easy_init();
  m_multi = curl_multi_init();
  if (!m_curl || !m_multi) throw Error(QStringLiteral("libcurl: out of memory"));
}

TFtpClient::~TFtpClient() {
  curl_multi_cleanup(static_cast<CURLM*>(m_multi));
  curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

// The transfer is driven through a multi handle that the client keeps, so the control
// connection lives in its cache between operations. curl_easy_perform() would serve as well,
// but it waits up to a second whenever a passive data connection is still being set up when
// it looks, which made every listing and file cost a second.
int TFtpClient::Drive() {
  CURL* h = static_cast<CURL*>(m_curl);
  CURLM* multi = static_cast<CURLM*>(m_multi);
  if (curl_multi_add_handle(multi, h) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode code = CURLE_OK;
  int running = 1;
  while (running) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    if (running && curl_multi_poll(multi, nullptr, 0, 10, nullptr) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left))
    if (message->msg == CURLMSG_DONE && message->easy_handle == h) code = message->data.result;
  curl_multi_remove_handle(multi, h);
  return code;
}

bool TFtpClient::Connected() const { return m_connected; }

QString TFtpClient::AbsolutePath(const QString& name) const {
  if (name.startsWith(u'/')) return name;
  return m_current == u"/" ? u'/' + name : m_current + u'/' + name;
}

QString TFtpClient::HostPort() const { return Host.trimmed() + u':' + QString::number(Port); }

QByteArray TFtpClient::UrlFor(const QString& absolutePath, bool folder) const {
  QString host = Host.trimmed();
  for (QChar c : host)
    if (c.unicode() <= u' ' || QStringLiteral("/\\@?#").contains(c))
      throw Error(FillPlaceholders(Msg(QStringLiteral("msgFtpBadHost"), QStringLiteral("Invalid FTP host name: %s")), {Host}));
  if (host.count(u':') > 1 && !host.startsWith(u'[')) host = u'[' + host + u']';  // IPv6
  const bool sftp = Protocol == TFtpProtocol::Sftp;
  QByteArray url = (sftp ? "sftp://" : "ftp://") + host.toUtf8() + ':' + QByteArray::number(Port) + '/';
  if (absolutePath.isEmpty()) return sftp ? url + "~/" : url;
  // SFTP paths are absolute as they stand; for FTP "%2F" makes the path absolute instead of
  // relative to the log-in folder.
  if (!sftp) url += "%2F";
  const QStringList segments = absolutePath.split(u'/', Qt::SkipEmptyParts);
  QByteArrayList escaped;
  for (const QString& segment : segments) escaped << QUrl::toPercentEncoding(segment);
  url += escaped.join('/');
  if (folder && !segments.isEmpty()) url += '/';
  return url;
}

QByteArray TFtpClient::Command(const char* verb, const QString& path) const {
  // A line break in a name would smuggle a second command onto the control connection.
  if (path.contains(u'\r') || path.contains(u'\n') || path.contains(QChar(0)))
    throw Error(FillPlaceholders(Msg(QStringLiteral("msgFtpBadName"), QStringLiteral("Invalid remote name: %s")),
                                 {QString(path).replace(u'\r', u' ').replace(u'\n', u' ')}));
  return QByteArray(verb) + ' ' + (Protocol == TFtpProtocol::Sftp ? QuotedPath(path) : path.toUtf8());
}

void TFtpClient::ThrowTrust(const QString& reason) {
  const QString host = HostPort();
  const Checks& c = *m_checks;
  QString text;
  if (Protocol == TFtpProtocol::Sftp) {
    const QString file = QDir::toNativeSeparators(KnownHostsFile);
    text = c.sawMismatch
               ? FillPlaceholders(Msg(QStringLiteral("msgFtpHostKeyChanged"),
                                      QStringLiteral("The host key of %s has changed: it differs from the one in %s.")),
                                  {host, file})
               : FillPlaceholders(Msg(QStringLiteral("msgFtpHostKeyUnknown"),
                                      QStringLiteral("The host key of %s is not known (it is not in %s).")),
                                  {host, file});
  } else if (!c.trusted.isEmpty()) {
    text = FillPlaceholders(Msg(QStringLiteral("msgFtpCertificateChanged"),
                                QStringLiteral("The certificate of %s has changed since you trusted it.")),
                            {host});
  } else {
    text = FillPlaceholders(Msg(QStringLiteral("msgFtpCertificateUnverified"),
                                QStringLiteral("The certificate of %s could not be verified: %s.")),
                            {host, c.problem.isEmpty() ? reason : c.problem});
  }
  text += QStringLiteral("\r\n") + FillPlaceholders(Msg(QStringLiteral("msgFtpFingerprint"), QStringLiteral("Fingerprint: %s")),
                                                    {c.fingerprint});
  throw TFtpTrustError(text, host, c.fingerprint, c.sawMismatch || !c.trusted.isEmpty());
}

void TFtpClient::Perform(Request& request) {
  CURL* h = static_cast<CURL*>(m_curl);
  curl_easy_reset(h);  // the live connection survives; stale options (quote lists) must not
  char errorBuffer[CURL_ERROR_SIZE] = {};
  m_replies.clear();
  const long stallSeconds = std::max(1L, long((qint64(StallTimeoutMs) + 999) / 1000));

  curl_easy_setopt(h, CURLOPT_URL, request.url.constData());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  const QByteArray user = Username.toUtf8(), password = Password.toUtf8();
  if (!Username.isEmpty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
  }
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, ConnectTimeoutMs)));
  // Give up after the stall limit without a byte moving (OnProgress), never after a fixed
  // total time: a large video on a slow line may rightly take an hour. The reply time-out only
  // backs the watch up where libcurl waits without reporting progress.
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, kFtpReplyWaitFactor * stallSeconds);
  curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &m_replies);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  Watch watch;
  watch.abort = AbortFlag;
  // Logging in is bounded by the connection time-out instead.
  watch.stallMs = m_connected ? std::max(1, StallTimeoutMs) : std::numeric_limits<qint64>::max() / 8;
  watch.since.start();
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &watch);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnWrite);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, request.sink);

  Checks& checks = *m_checks;
  checks.accept = AcceptFingerprint;
  checks.fingerprint.clear();
  checks.problem.clear();
  checks.sawMismatch = checks.rejected = false;
  QByteArray knownHosts, keyFile;
  if (Protocol == TFtpProtocol::Sftp) {
    knownHosts = QFile::encodeName(KnownHostsFile.isEmpty() ? QDir::homePath() + QStringLiteral("/.ssh/known_hosts")
                                                            : KnownHostsFile);
    // libcurl adds a trusted key to the file, but does not make its folder.
    if (!AcceptFingerprint.isEmpty()) QDir().mkpath(QFileInfo(QFile::decodeName(knownHosts)).absolutePath());
    curl_easy_setopt(h, CURLOPT_SSH_KNOWNHOSTS, knownHosts.constData());
    curl_easy_setopt(h, CURLOPT_SSH_KEYFUNCTION, &OnSshKey);
    curl_easy_setopt(h, CURLOPT_SSH_KEYDATA, &checks);
    long auth = CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
    if (!KeyFile.isEmpty()) {
      keyFile = QFile::encodeName(KeyFile);
      auth |= CURLSSH_AUTH_PUBLICKEY;
      curl_easy_setopt(h, CURLOPT_SSH_PRIVATE_KEYFILE, keyFile.constData());
      curl_easy_setopt(h, CURLOPT_SSH_PUBLIC_KEYFILE, "");  // derived from the private key
      curl_easy_setopt(h, CURLOPT_KEYPASSWD, password.constData());
    }
    curl_easy_setopt(h, CURLOPT_SSH_AUTH_TYPES, auth);
  } else {
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    if (!Passive) curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
    if (Protocol == TFtpProtocol::Ftps) {
      curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
      checks.trusted = KnownCertificate(KnownCertificatesFile.isEmpty() ? FtpKnownCertificatesPath() : KnownCertificatesFile,
                                        HostPort())
                           .value_or(QString());
      curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
      // A certificate trusted by its fingerprint is that one certificate, whatever name it bears.
      const bool pinned = !checks.trusted.isEmpty() || !checks.accept.isEmpty();
      curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, pinned ? 0L : 2L);
      curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
      curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &checks);
    }
  }

  std::unique_ptr<curl_slist, SlistDeleter> quote;
  for (const QByteArray& command : request.quote) {
    curl_slist* next = curl_slist_append(quote.get(), command.constData());
    if (!next) throw Error(QStringLiteral("libcurl: out of memory"));
    (void)quote.release();
    quote.reset(next);
  }
  if (quote) curl_easy_setopt(h, CURLOPT_QUOTE, quote.get());
  if (request.nobody) curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  if (request.dirListOnly) curl_easy_setopt(h, CURLOPT_DIRLISTONLY, 1L);
  if (request.upload) {
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    // Larger reads keep more SFTP write requests in flight.
    if (Protocol == TFtpProtocol::Sftp) curl_easy_setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &OnRead);
    curl_easy_setopt(h, CURLOPT_READDATA, request.upload);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.upload->file->size()));
  }

  const CURLcode code = CURLcode(Drive());
  const QString bufferText = QString::fromUtf8(errorBuffer).trimmed();
  // The handle outlives this call and libcurl may still report into it when the connection
  // is closed later: nothing may point at this frame or at the freed quote list any more.
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(h, CURLOPT_READDATA, nullptr);
  curl_easy_setopt(h, CURLOPT_QUOTE, nullptr);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, nullptr);
  if (code == CURLE_OK) {
    // A certificate the user agreed to is remembered once it has carried a whole operation.
    if (Protocol == TFtpProtocol::Ftps && !checks.accept.isEmpty() && checks.fingerprint == checks.accept &&
        checks.trusted != checks.accept) {
      RememberCertificate(KnownCertificatesFile.isEmpty() ? FtpKnownCertificatesPath() : KnownCertificatesFile,
                          HostPort(), checks.accept);
      checks.trusted = checks.accept;
    }
    return;
  }
  if (code == CURLE_ABORTED_BY_CALLBACK && AbortFlag && AbortFlag->load()) throw Cancelled();
  const bool stalled = (code == CURLE_ABORTED_BY_CALLBACK && watch.stalled) || code == CURLE_OPERATION_TIMEDOUT;
  if (code == CURLE_PEER_FAILED_VERIFICATION && (checks.rejected || !checks.fingerprint.isEmpty()))
    ThrowTrust(bufferText);
  if (stalled && m_connected)
    throw Error(FillPlaceholders(Msg(QStringLiteral("msgFtpStalled"),
                                     QStringLiteral("The server stopped answering: no progress for %d seconds")),
                                 {QString::number(stallSeconds)}));
  // Lead with libcurl's own text: in active mode the error buffer may describe something else.
  QString text = QString::fromUtf8(curl_easy_strerror(code));
  QByteArray reply;
  for (auto it = m_replies.crbegin(); it != m_replies.crend(); ++it)
    if (IsErrorReply(*it)) {
      reply = *it;
      break;
    }
  const QString detail = reply.isEmpty() ? bufferText : QString::fromUtf8(reply);
  if (!detail.isEmpty() && detail != text) text += QStringLiteral(": ") + detail;
  throw Error(text);
}

void TFtpClient::Connect() {
  Request request{UrlFor(QString(), true)};
  request.nobody = true;
  Perform(request);
  char* entry = nullptr;
  curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_FTP_ENTRY_PATH, &entry);
  m_current = WithoutTrailingSlash(entry ? QString::fromUtf8(entry) : QString());
  m_connected = true;
}

void TFtpClient::RunQuoted(const QList<QByteArray>& commands) {
  if (Protocol == TFtpProtocol::Sftp) {
    // libcurl stops at a failing SFTP command and reports it; the connection stays.
    Request request{UrlFor(m_current, true), commands};
    request.nobody = true;
    Perform(request);
    return;
  }
  // "*" lets libcurl carry on after a refusal instead of dropping the connection; the refusal
  // is then read from the replies.
  Request request{UrlFor(QString(), true)};
  for (const QByteArray& command : commands) request.quote << '*' + command;
  request.nobody = true;
  Perform(request);
  for (const QByteArray& reply : m_replies)
    if (IsErrorReply(reply)) throw Error(QString::fromUtf8(reply));
}

void TFtpClient::ChangeWith(const QList<QByteArray>& commands) {
  RunQuoted(commands + QList<QByteArray>{"PWD"});
  for (auto it = m_replies.crbegin(); it != m_replies.crend(); ++it)
    if (const auto path = ParseFtpPwdReply(*it)) {
      m_current = WithoutTrailingSlash(*path);
      return;
    }
  throw Error(QStringLiteral("PWD: ") + QString::fromUtf8(m_replies.value(m_replies.size() - 1)));
}

void TFtpClient::ChangeDir(const QString& name) {
  if (Protocol != TFtpProtocol::Sftp) {
    ChangeWith({Command("CWD", AbsolutePath(name))});
    return;
  }
  // SFTP knows no current folder: the folder is taken once listing it works.
  const QString folder = CleanAbsolute(AbsolutePath(name));
  Command("CD", folder);
  Request request{UrlFor(folder, true)};
  request.dirListOnly = true;
  QByteArray ignored;
  request.sink = &ignored;
  try {
    Perform(request);
  } catch (const TFtpTrustError&) {
    throw;
  } catch (const Cancelled&) {
    throw;
  } catch (const Error& e) {
    throw Error(folder + QStringLiteral(": ") + e.Text());
  }
  m_current = folder;
}

void TFtpClient::ChangeDirUp() {
  if (Protocol == TFtpProtocol::Sftp) {
    m_current = CleanAbsolute(m_current + QStringLiteral("/.."));
    return;
  }
  ChangeWith({Command("CWD", m_current), "CDUP"});
}

namespace {
QList<QByteArray> Lines(const QByteArray& bytes) {
  QList<QByteArray> lines;
  for (QByteArray line : bytes.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.trimmed().isEmpty()) lines << line;
  }
  return lines;
}
}  // namespace

QStringList TFtpClient::List() {
  QByteArray bytes;
  Request request{UrlFor(m_current, true)};
  request.sink = &bytes;
  Perform(request);
  QStringList lines;
  for (const QByteArray& line : Lines(bytes)) lines << QString::fromUtf8(line);
  return lines;
}

QStringList TFtpClient::NameList() {
  QByteArray bytes;
  Request request{UrlFor(m_current, true)};
  request.dirListOnly = true;
  request.sink = &bytes;
  Perform(request);
  QStringList names;
  for (const QByteArray& line : Lines(bytes)) {
    // Some servers answer NLST of a folder with "folder/name".
    const QString name = QString::fromUtf8(line.mid(line.lastIndexOf('/') + 1));
    if (!name.isEmpty() && name != u"." && name != u"..") names << name;
  }
  return names;
}

void TFtpClient::MakeDir(const QString& name) {
  RunQuoted({Command(Protocol == TFtpProtocol::Sftp ? "mkdir" : "MKD", AbsolutePath(name))});
}

void TFtpClient::Put(const QString& localFile, const QString& remoteName, TSha256* hash) {
  Command("STOR", remoteName);  // refuses line breaks before anything is sent
  QFile file(localFile);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("%1: %2").arg(localFile, file.errorString()));
  Upload upload{&file, hash};
  Request request{UrlFor(AbsolutePath(remoteName), false)};
  request.upload = &upload;
  Perform(request);
}

void TFtpClient::Disconnect() {
  // Cleaning the multi handle sends QUIT on the cached connection; fresh handles serve a
  // later Connect.
  curl_multi_cleanup(static_cast<CURLM*>(m_multi));
  curl_easy_cleanup(static_cast<CURL*>(m_curl));
  m_multi = curl_multi_init();
  m_curl = curl_easy_init();
  m_connected = false;
  if (!m_curl || !m_multi) throw Error(QStringLiteral("libcurl: out of memory"));
}

void ConfigureFtpClient(TFtpClient& client, const TFtpAccount& account) {
  client.Protocol = account.Protocol;
  client.Host = account.Host;
  client.Port = FtpPortNumber(account.Port, account.Protocol);
  client.Username = account.User;
  client.Password = account.Password;
  client.KeyFile = account.Protocol == TFtpProtocol::Sftp ? account.KeyFile.trimmed() : QString();
  client.Passive = account.Passive();
}

void ConnectTrusting(TFtpClient& client, Interaction* interaction) {
  try {
    client.Connect();
  } catch (const TFtpTrustError& e) {
    if (!interaction || e.Fingerprint.isEmpty() || !interaction->AskYesNo(FtpTrustQuestion(e))) throw;
    client.AcceptFingerprint = e.Fingerprint;
    client.Connect();
  }
}

}  // namespace brivo
