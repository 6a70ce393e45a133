#include "ftp/FtpClient.h"

#include "app/Localization.h"
#include "core/Error.h"
#include "ftp/FtpAccount.h"
#include "ftp/FtpListing.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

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

size_t OnRead(char* buffer, size_t size, size_t count, void* user) {
  if (!user) return CURL_READFUNC_ABORT;
  const qint64 got = static_cast<QFile*>(user)->read(buffer, qint64(size * count));
  return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* flag = static_cast<const std::atomic<bool>*>(user);
  return flag && flag->load() ? 1 : 0;
}

bool IsErrorReply(const QByteArray& line) {
  return line.size() >= 3 && (line[0] == '4' || line[0] == '5') && std::isdigit(uchar(line[1])) &&
         std::isdigit(uchar(line[2]));
}

QString WithoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path.isEmpty() ? QStringLiteral("/") : path;
}

}  // namespace

struct TFtpClient::Request {
  explicit Request(QByteArray u, QList<QByteArray> q = {}) : url(std::move(u)), quote(std::move(q)) {}
  QByteArray url;
  QList<QByteArray> quote;
  bool nobody = false;
  bool dirListOnly = false;
  bool fileTime = false;
  QFile* upload = nullptr;
  QByteArray* sink = nullptr;
};

TFtpClient::TFtpClient() {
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

QByteArray TFtpClient::UrlFor(const QString& absolutePath, bool folder) const {
  QString host = Host.trimmed();
  for (QChar c : host)
    if (c.unicode() <= u' ' || QStringLiteral("/\\@?#").contains(c))
      throw Error(FillPlaceholders(Msg(QStringLiteral("msgFtpBadHost"), QStringLiteral("Invalid FTP host name: %s")), {Host}));
  if (host.count(u':') > 1 && !host.startsWith(u'[')) host = u'[' + host + u']';  // IPv6
  QByteArray url = "ftp://" + host.toUtf8() + ':' + QByteArray::number(Port) + '/';
  if (absolutePath.isEmpty()) return url;
  // "%2F" makes the path absolute instead of relative to the log-in folder.
  url += "%2F";
  const QStringList segments = absolutePath.split(u'/', Qt::SkipEmptyParts);
  QByteArrayList escaped;
  for (const QString& segment : segments) escaped << QUrl::toPercentEncoding(segment);
  url += escaped.join('/');
  if (folder) url += '/';
  return url;
}

QByteArray TFtpClient::Command(const char* verb, const QString& path) const {
  // A line break in a name would smuggle a second command onto the control connection.
  if (path.contains(u'\r') || path.contains(u'\n') || path.contains(QChar(0)))
    throw Error(FillPlaceholders(Msg(QStringLiteral("msgFtpBadName"), QStringLiteral("Invalid remote name: %s")),
                                 {QString(path).replace(u'\r', u' ').replace(u'\n', u' ')}));
  return QByteArray(verb) + ' ' + path.toUtf8();
}

void TFtpClient::Perform(Request& request) {
  CURL* h = static_cast<CURL*>(m_curl);
  curl_easy_reset(h);  // the live connection survives; stale options (quote lists) must not
  char errorBuffer[CURL_ERROR_SIZE] = {};
  m_replies.clear();
  const long transferSeconds = std::max(1L, long((qint64(TransferTimeoutMs) + 999) / 1000));

  curl_easy_setopt(h, CURLOPT_URL, request.url.constData());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  const QByteArray user = Username.toUtf8(), password = Password.toUtf8();
  if (!Username.isEmpty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
  }
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, ConnectTimeoutMs)));
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, transferSeconds);
  // A transfer gives up after the time-out without progress, not after a fixed total time:
  // a large video on a slow line may rightly take longer than that.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, transferSeconds);
  curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
  if (!Passive) curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &m_replies);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, AbortFlag);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnWrite);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, request.sink);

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
  if (request.fileTime) curl_easy_setopt(h, CURLOPT_FILETIME, 1L);
  if (request.upload) {
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &OnRead);
    curl_easy_setopt(h, CURLOPT_READDATA, request.upload);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.upload->size()));
  }

  const CURLcode code = CURLcode(Drive());
  const QString bufferText = QString::fromUtf8(errorBuffer).trimmed();
  // The handle outlives this call and libcurl may still report into it when the connection
  // is closed later: nothing may point at this frame or at the freed quote list any more.
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(h, CURLOPT_READDATA, nullptr);
  curl_easy_setopt(h, CURLOPT_QUOTE, nullptr);
  if (code == CURLE_OK) return;
  if (code == CURLE_ABORTED_BY_CALLBACK && AbortFlag && AbortFlag->load()) throw Cancelled();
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

void TFtpClient::ChangeDir(const QString& name) { ChangeWith({Command("CWD", AbsolutePath(name))}); }

void TFtpClient::ChangeDirUp() { ChangeWith({Command("CWD", m_current), "CDUP"}); }

QStringList TFtpClient::List() {
  QByteArray bytes;
  Request request{UrlFor(m_current, true)};
  request.sink = &bytes;
  Perform(request);
  QStringList lines;
  for (QByteArray line : bytes.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.trimmed().isEmpty()) lines << QString::fromUtf8(line);
  }
  return lines;
}

QStringList TFtpClient::NameList() {
  QByteArray bytes;
  Request request{UrlFor(m_current, true)};
  request.dirListOnly = true;
  request.sink = &bytes;
  Perform(request);
  QStringList names;
  for (QByteArray line : bytes.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    // Some servers answer NLST of a folder with "folder/name".
    const QString name = QString::fromUtf8(line.mid(line.lastIndexOf('/') + 1));
    if (!name.isEmpty()) names << name;
  }
  return names;
}

void TFtpClient::MakeDir(const QString& name) { RunQuoted({Command("MKD", AbsolutePath(name))}); }

void TFtpClient::Put(const QString& localFile, const QString& remoteName) {
  Command("STOR", remoteName);  // refuses line breaks before anything is sent
  QFile file(localFile);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("%1: %2").arg(localFile, file.errorString()));
  Request request{UrlFor(AbsolutePath(remoteName), false)};
  request.upload = &file;
  Perform(request);
}

std::optional<TFtpRemoteFile> TFtpClient::Stat(const QString& remoteName) {
  Request request{UrlFor(AbsolutePath(remoteName), false)};
  request.nobody = true;
  request.fileTime = true;
  try {
    Perform(request);
  } catch (const Cancelled&) {
    throw;
  } catch (const Error&) {
    return std::nullopt;
  }
  CURL* h = static_cast<CURL*>(m_curl);
  curl_off_t size = -1, time = -1;
  curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
  curl_easy_getinfo(h, CURLINFO_FILETIME_T, &time);
  if (size < 0 || time < 0) return std::nullopt;
  return TFtpRemoteFile{qint64(size), QDateTime::fromSecsSinceEpoch(qint64(time), Qt::UTC)};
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

}  // namespace brivo
