#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace brivo {

// Writes the one layout the players and older versions expect: declaration, generated-by
// comment as line 2, one tab per level, a CDATA section on a line of its own, every line ended
// by CR LF. Values live only in element content, never in attributes.
//
// Elements are written as they are added, without building a tree: an element is complete
// once its parent gets its next child or the document is serialised, so fill each element
// before adding its next sibling (the order SaveToXml works in anyway).
class XmlElement {
 public:
  XmlElement(const XmlElement&) = delete;
  XmlElement& operator=(const XmlElement&) = delete;
  ~XmlElement();

  // Appends a child element as the last child and returns it; valid until this element's
  // next AddElement.
  XmlElement& AddElement(const QString& name);
  // One-line character data (escaped on output); at most one value per element.
  void SetText(const QString& text);
  // A CDATA section on its own line; an empty text gives an empty section.
  void SetCData(const QString& text);

 private:
  friend class XmlDocument;
  enum class State { Open, Parent, Closed };
  XmlElement(QString& out, int depth) : m_out(out), m_depth(depth) {}
  void Start(const QString& name);
  void Finish();

  QString& m_out;
  int m_depth;
  QString m_name;
  State m_state = State::Closed;
  std::unique_ptr<XmlElement> m_child;  // the child being written, reused for its siblings
};

class XmlDocument {
 public:
  // declaration: the whole first line, e.g. <?xml version="1.0" encoding="utf-8"?>
  XmlDocument(const QString& declaration, const QString& rootName);
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  XmlElement& Root() { return *m_root; }
  // Completes the document: UTF-8 without byte-order mark, CR LF line ends. Call once.
  QByteArray Serialize();
  // Serialize, then write atomically: a failure leaves an existing file whole. Throws Error.
  void SaveToFile(const QString& path);

 private:
  QString m_out;
  std::unique_ptr<XmlElement> m_root;
};

inline const QString XmlDeclarationUtf8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
inline const QString XmlDeclarationPlain = QStringLiteral("<?xml version=\"1.0\"?>");

}  // namespace brivo
