#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace brivo {

// A small element tree that serialises to the one layout the players and older versions
// expect: declaration, generated-by comment as line 2, one tab per level, a CDATA section on a
// line of its own, every line ended by CR LF. Values live only in element content, never in
// attributes, so the tree knows nothing else.
class XmlElement {
 public:
  explicit XmlElement(QString name) : m_name(std::move(name)) {}
  XmlElement(const XmlElement&) = delete;
  XmlElement& operator=(const XmlElement&) = delete;

  // Appends a child element as the last child and returns it.
  XmlElement& AddElement(const QString& name);
  // One-line character data (escaped on output). Replaces earlier content of this kind.
  void SetText(const QString& text);
  // A CDATA section on its own line; an empty text gives an empty section.
  void SetCData(const QString& text);

  const QString& Name() const { return m_name; }
  const std::vector<std::unique_ptr<XmlElement>>& Children() const { return m_children; }

 private:
  friend class XmlDocument;
  void Serialize(QString& out, int depth) const;

  enum class Content { None, Text, CData };
  QString m_name;
  Content m_content = Content::None;
  QString m_value;
  std::vector<std::unique_ptr<XmlElement>> m_children;
};

class XmlDocument {
 public:
  // declaration: the whole first line, e.g. <?xml version="1.0" encoding="utf-8"?>
  XmlDocument(QString declaration, const QString& rootName);
  XmlElement& Root() { return m_root; }
  // UTF-8 without byte-order mark, the generated-by comment as line 2, CR LF line ends.
  QByteArray Serialize() const;
  // Writes atomically: a failure leaves an existing file whole. Throws Error.
  void SaveToFile(const QString& path) const;

 private:
  QString m_declaration;
  XmlElement m_root;
};

inline const QString XmlDeclarationUtf8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
inline const QString XmlDeclarationPlain = QStringLiteral("<?xml version=\"1.0\"?>");

}  // namespace brivo
