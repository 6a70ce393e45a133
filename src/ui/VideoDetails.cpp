/*
 * Builds two dialogs. The first collects a title, a comment and a video address in three named
 * line edits, and its getters read them back. The second shows the read-only facts of one video
 * item: grouped, selectable labels, a thumbnail scaled into a fixed 160 by 120 box, and a Preview
 * button that calls the supplied callback. Every widget that must be found later gets an object
 * name, because Field and Value look widgets up by that name through findChild.
 */
#include "ui/VideoDetails.h"

#include "ui/DialogParts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivo::ui {

TfrmVideoAddRemote::TfrmVideoAddRemote(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmVideoAddRemote"));
  setWindowTitle(S("strVideoAddRemoteCaption", "Importing Remote Videos"));
  auto* layout = new QVBoxLayout(this);
  QLabel* header = Note(S("strVideoAddRemoteExample", "e.g. http://www.example.com/videos/clip.flv"), this);
  header->setStyleSheet(QStringLiteral("background:#DDDDDD; padding:4px 6px;"));
  layout->addWidget(header);
  auto* form = new QFormLayout;
  // Each edit is a child of the dialog and carries the given object name, so Field can find it
  // later. The edit is returned so the constructor can keep its own pointer to it.
  auto field = [&](const char* name, const char* key, const char* label) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(S(key, label), edit);
    return edit;
  };
  m_edTitle = field("edTitle", "strVideoRemoteTitle", "Title");
  m_edComment = field("edComment", "strVideoRemoteComment", "Comment");
  m_edUrl = field("edVideoUrl", "strVideoRemoteUrl", "Video Url");
  layout->addLayout(form);
  layout->addWidget(OkCancelButtons(this));
  resize(440, 180);
}

QString TfrmVideoAddRemote::Title() const { return m_edTitle->text(); }
QString TfrmVideoAddRemote::Comment() const { return m_edComment->text(); }
QString TfrmVideoAddRemote::VideoUrl() const { return m_edUrl->text(); }
// findChild searches the dialog's children by object name. For example, Field("edVideoUrl")
// returns the same edit as m_edUrl. A name that matches no line edit gives null.
QLineEdit* TfrmVideoAddRemote::Field(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

TfrmVideoDetails::TfrmVideoDetails(const TVideoDetails& d, std::function<void()> preview, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmVideoDetails"));
  setWindowTitle(S("strVideoDetailsCaption", "More About Video Item"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  QLabel* title = Note(d.Title, this, {}, true);
  title->setObjectName(QStringLiteral("lblTitle"));
  texts->addWidget(title);
  QLabel* comment = Note(d.Comment, this);
  comment->setObjectName(QStringLiteral("lblComment"));
  texts->addWidget(comment);
  texts->addStretch();
  top->addLayout(texts, 1);
  auto* thumb = new QLabel(this);
  thumb->setObjectName(QStringLiteral("imgThumbnail"));
  thumb->setFixedSize(160, 120);
  thumb->setAlignment(Qt::AlignCenter);
  thumb->setStyleSheet(QStringLiteral("background:#DDDDDD;"));
  // An empty path, or a file that QImage cannot load, leaves the grey label with no pixmap, and
  // m_thumbnailShown stays false.
  if (!d.ThumbnailPath.isEmpty()) {
    const QImage image(d.ThumbnailPath);
    if (!image.isNull()) {
      // KeepAspectRatio fits the image inside the box without distorting it. For example, a
      // 640x360 image becomes 160x90, and the label's centre alignment leaves grey bands above and
      // below.
      thumb->setPixmap(QPixmap::fromImage(image.scaled(160, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
      m_thumbnailShown = true;
    }
  }
  top->addWidget(thumb);
  layout->addLayout(top);
  auto* previewRow = new QHBoxLayout;
  auto* previewButton = new QPushButton(S("strPreview", "Preview"), this);
  previewButton->setObjectName(QStringLiteral("btnPreview"));
  // Without this, the focused Preview button could take Enter, which should go to the OK button
  // set as default below.
  previewButton->setAutoDefault(false);
  // The button is disabled when there is no callback or no preview path. The lambda still checks
  // the callable, because calling an empty std::function throws.
  previewButton->setEnabled(bool(preview) && !d.PreviewPath.isEmpty());
  // preview is captured by value, so the callable outlives this constructor's parameter.
  connect(previewButton, &QPushButton::clicked, this, [preview] {
    if (preview) preview();
  });
  previewRow->addWidget(previewButton);
  previewRow->addStretch();
  layout->addLayout(previewRow);

  // Each tuple is (value label object name, caption key, caption text, value). The object name is
  // what Value looks up later.
  auto group = [&](const char* key, const char* text, std::initializer_list<std::tuple<const char*, const char*, const char*, QString>> rows) {
    auto* box = new QGroupBox(S(key, text), this);
    auto* form = new QFormLayout(box);
    for (const auto& [name, captionKey, caption, value] : rows) {
      auto* label = new QLabel(value, box);
      label->setObjectName(QString::fromLatin1(name));
      // With plain text, a value that contains markup characters is shown literally instead of
      // being treated as rich text.
      label->setTextFormat(Qt::PlainText);
      label->setTextInteractionFlags(Qt::TextSelectableByMouse);
      form->addRow(S(captionKey, caption), label);
    }
    layout->addWidget(box);
  };
  group("strDetailsFile", "File", {{"lblFileNameValue", "strDetailsName", "Name", d.FileName},
                                   {"lblFileSizeValue", "strDetailsSize", "Size", d.FileSize}});
  group("strDetailsVideoInformation", "Video Information",
        {{"lblLengthValue", "strDetailsLength", "Length", d.Length},
         {"lblFrameSizeValue", "strDetailsSize", "Size", d.FrameSize},
         {"lblFrameRateValue", "strDetailsFrameRate", "Video frame rate", d.FrameRate},
         {"lblVideoBitRateValue", "strDetailsVideoBitRate", "Video bit rate", d.VideoBitRate},
         {"lblAudioSampleRateValue", "strDetailsAudioSampleRate", "Audio sample rate", d.AudioSampleRate},
         {"lblAudioBitRateValue", "strDetailsAudioBitRate", "Audio bit rate", d.AudioBitRate}});
  group("strDetailsInProject", "In Project",
        {{"lblPlayingOrderValue", "strDetailsPlayingOrder", "Playing Order", d.PlayingOrder},
         {"lblDateAddedValue", "strDetailsDateAdded", "Date added", d.DateAdded}});
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  auto* ok = new QPushButton(S("strOK", "OK"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(ok);
  layout->addLayout(bottom);
  resize(440, 520);
}

// A missing label and an empty value both return an empty string.
QString TfrmVideoDetails::Value(const char* name) const {
  const QLabel* label = findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QString();
}

}  // namespace brivo::ui
