#pragma once

#include <QString>

namespace brivo {

// The system keyring (the Secret Service or KWallet, through QtKeychain), under the product's
// name. Each call waits a few seconds at most: a session without a keyring service answers
// Unavailable and the caller falls back to the account file.
enum class TKeyringStatus { Ok, NotFound, Unavailable };

TKeyringStatus KeyringRead(const QString& key, QString* secret);
TKeyringStatus KeyringWrite(const QString& key, const QString& secret);
TKeyringStatus KeyringDelete(const QString& key);

}  // namespace brivo
