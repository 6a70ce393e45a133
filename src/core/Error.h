#pragma once

#include <QString>
#include <stdexcept>

namespace brivo {

// An error whose text is meant for the user. The face that started a command catches it at its
// boundary and shows it in the standard error box (or prints it, on the command line).
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
  const QString& Text() const noexcept { return m_text; }

 private:
  QString m_text;
};

// The user asked to stop a long operation; not a failure to report.
class Cancelled : public Error {
 public:
  Cancelled() : Error(QStringLiteral("Operation cancelled")) {}
};

}  // namespace brivo
