#pragma once

#include "media/Library.h"

#include <QDialog>
#include <functional>

class QLineEdit;

namespace brivo::ui {

// "Importing Remote Videos": title, comment and the address of a video on a web server.
class TfrmVideoAddRemote : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmVideoAddRemote(QWidget* parent = nullptr);
  QString Title() const;
  QString Comment() const;
  QString VideoUrl() const;
  QLineEdit* Field(const char* name) const;

 private:
  QLineEdit* m_edTitle = nullptr;
  QLineEdit* m_edComment = nullptr;
  QLineEdit* m_edUrl = nullptr;
};

// "More About Video Item": the read-only facts of one item, its thumbnail, and Preview.
class TfrmVideoDetails : public QDialog {
  Q_OBJECT
 public:
  // preview: plays the item (the single-video preview); width and height are the item's.
  TfrmVideoDetails(const TVideoDetails& details, std::function<void()> preview, QWidget* parent = nullptr);
  // The value shown beside a caption, by the value label's name ("lblLengthValue"...).
  QString Value(const char* name) const;
  bool ThumbnailShown() const { return m_thumbnailShown; }

 private:
  bool m_thumbnailShown = false;
};

}  // namespace brivo::ui
