/*
 * Keeps the local record of which files earlier uploads sent, and with what content. PathFor names
 * the record file after the account and folder, Load reads it leniently into a hash keyed by
 * relative path, Set, Remove and Matches maintain it during an upload, and Save writes it back
 * sorted. TSha256 wraps an OpenSSL digest context and Sha256OfFile streams a file through it.
 */
#include "ftp/FtpManifest.h"

#include "app/AppFolders.h"
#include "app/Localization.h"
#include "core/Error.h"
#include "core/Helpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <openssl/evp.h>

namespace brivo {

namespace {
// Load needs no check for this line: it has more than three fields, so it is passed over.
const QByteArray kHeader = "# brivo-vp upload manifest 1";

bool IsSha256Hex(const QByteArray& text) {
  // Only lower-case hex is accepted, the form Hex produces, so stored values compare byte for
  // byte.
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}
}  // namespace

QString TFtpManifest::PathFor(const TFtpAccount& account, const QString& remoteFolder) {
  // The host is trimmed and lower-cased, so a change in letter case alone does not start a fresh
  // record.
  const QString identity = FtpProtocolKey(account.Protocol) + QStringLiteral("://") + account.User + u'@' +
                           account.Host.trimmed().toLower() + u':' +
                           QString::number(FtpPortNumber(account.Port, account.Protocol)) + WithSlash(remoteFolder);
  const QByteArray digest = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex();
  // The first 32 hex characters, half of the digest, name the file.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/brivo-vp/uploads/") +
         QString::fromLatin1(digest.left(32)) + QStringLiteral(".manifest");
}

void TFtpManifest::Load(const QString& file) {
  m_entries.clear();
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return;
  for (const QByteArray& line : in.readAll().split('\n')) {
    // "<sha256> <size> <percent-encoded path>"
    const QList<QByteArray> fields = line.trimmed().split(' ');
    if (fields.size() != 3 || !IsSha256Hex(fields[0])) continue;
    bool ok = false;
    const qint64 size = fields[1].toLongLong(&ok);
    const QString path = QUrl::fromPercentEncoding(fields[2]);
    if (!ok || size < 0 || path.isEmpty()) continue;
    // A path that appears twice keeps its last line.
    m_entries.insert(path, {size, fields[0]});
  }
}

void TFtpManifest::Save(const QString& file) const {
  QStringList paths = m_entries.keys();
  // Sorted so the same content always writes the same file.
  paths.sort();
  QByteArray text = kHeader + '\n';
  for (const QString& path : paths) {
    const Entry& e = m_entries[path];
    text += e.sha256Hex + ' ' + QByteArray::number(e.size) + ' ' + QUrl::toPercentEncoding(path, "/") + '\n';
  }
  const auto unable = [&] {
    return Error(FillPlaceholders(Msg(QStringLiteral("msgUnableToWrite"), QStringLiteral("Unable to write to %s")), {file}));
  };
  // Failing to make the folder and failing the write give the same message.
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) throw unable();
  try {
    WriteFileAtomically(file, text);
  } catch (const Error&) {
    throw unable();
  }
}

bool TFtpManifest::Matches(const QString& relativePath, qint64 size, const QByteArray& sha256Hex) const {
  const auto it = m_entries.constFind(relativePath);
  return it != m_entries.cend() && it->size == size && it->sha256Hex == sha256Hex;
}

void TFtpManifest::Set(const QString& relativePath, qint64 size, const QByteArray& sha256Hex) {
  m_entries.insert(relativePath, {size, sha256Hex});
}

void TFtpManifest::Remove(const QString& relativePath) { m_entries.remove(relativePath); }

TSha256::TSha256() : m_ctx(EVP_MD_CTX_new()) {
  if (!m_ctx || !EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_ctx), EVP_sha256(), nullptr))
    throw Error(QStringLiteral("SHA-256: out of memory"));
}

TSha256::~TSha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_ctx)); }

void TSha256::Add(const char* data, qint64 size) { EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_ctx), data, size_t(size)); }

QByteArray TSha256::Hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  // Finishing the context ends it, so Hex belongs once, after the last Add.
  EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(m_ctx), digest, &length);
  return QByteArray(reinterpret_cast<const char*>(digest), length).toHex();
}

QByteArray Sha256OfFile(const QString& path) {
  QFile file(path);
  TSha256 hash;
  QByteArray block(1 << 20, Qt::Uninitialized);
  bool ok = file.open(QIODevice::ReadOnly);
  // A read of 0 ends the loop at end of file, a negative read marks a failure, and a failed open
  // skips the loop entirely.
  for (qint64 got = 0; ok && (got = file.read(block.data(), block.size())) != 0;) {
    if (got < 0) ok = false;
    else hash.Add(block.constData(), got);
  }
  if (!ok) throw Error(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
  return hash.Hex();
}

}  // namespace brivo
