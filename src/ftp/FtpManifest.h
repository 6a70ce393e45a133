#pragma once

#include "ftp/FtpAccount.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace brivo {

// What earlier uploads sent to one account and remote folder: each file's path relative to the
// published folder, its size and its SHA-256. Kept on this computer, so that "only changed
// files" decides by content: neither the server's clock nor the fresh times a republish gives
// every file can fool it.
class TFtpManifest {
 public:
  // <data>/brivo-vp/uploads/<hash of protocol, user, host, port and folder>.manifest
  static QString PathFor(const TFtpAccount& account, const QString& remoteFolder);

  // Reads a manifest; a missing file is an empty one, lines that do not read are passed over.
  void Load(const QString& file);
  // Writes it atomically. Throws Error "Unable to write to %s".
  void Save(const QString& file) const;

  // True when the file was sent with exactly this size and content.
  bool Matches(const QString& relativePath, qint64 size, const QByteArray& sha256Hex) const;
  void Set(const QString& relativePath, qint64 size, const QByteArray& sha256Hex);
  void Remove(const QString& relativePath);
  qsizetype Count() const { return m_entries.size(); }

 private:
  struct Entry {
    qint64 size = -1;
    QByteArray sha256Hex;
  };
  QHash<QString, Entry> m_entries;
};

// SHA-256 through OpenSSL, which uses the processor's SHA instructions: several times the speed
// of QCryptographicHash here, which otherwise held uploads below the network's pace.
class TSha256 {
 public:
  TSha256();
  ~TSha256();
  TSha256(const TSha256&) = delete;
  TSha256& operator=(const TSha256&) = delete;
  void Add(const char* data, qint64 size);
  // Lower-case hex.
  QByteArray Hex();

 private:
  void* m_ctx;  // EVP_MD_CTX*
};

// SHA-256 of a file as lower-case hex, read in blocks. Throws Error naming the file.
QByteArray Sha256OfFile(const QString& path);

}  // namespace brivo
