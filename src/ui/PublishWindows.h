#pragma once

#include "publish/EmbedCode.h"
#include "publish/PublishRun.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace brivo {
class Interaction;
class Progress;
class TvpProject;
}  // namespace brivo

namespace brivo::ui {

class TfrmEmbedWizard;

// "Confirmation": the files a publish would replace, asked before anything is copied.
class TfrmPublishOverwrite : public QDialog {
  Q_OBJECT
 public:
  TfrmPublishOverwrite(const QString& publishFolder, const QStringList& files, bool autoOverwrite,
                       QWidget* parent = nullptr);
  bool AutoOverwrite() const;
  QString FilesText() const;

 private:
  QString m_folder;
  QPlainTextEdit* m_memFiles = nullptr;
  QCheckBox* m_chkOverwrite = nullptr;
};

// The publish run's overwrite question, answered by the window above.
class TGuiOverwritePrompt : public PublishOverwritePrompt {
 public:
  explicit TGuiOverwritePrompt(QWidget* parent) : m_parent(parent) {}
  bool ConfirmOverwrite(const QString& publishFolder, const QStringList& files, bool& autoOverwrite) override;

 private:
  QWidget* m_parent;
};

// "Publishing Your Video Player": location, player folder, CD-ROM and overwrite choices. Publish
// runs the publish; the dialog closes with OK only after a completed copy.
class TfrmPublishOptions : public QDialog {
  Q_OBJECT
 public:
  TfrmPublishOptions(const TvpProject& project, const TPublishRequest& request, Interaction& interaction,
                     Progress& progress, QWidget* parent = nullptr);

  // The choices as the controls hold them.
  TPublishRequest Request() const;
  const TPublishResult& Result() const { return m_result; }
  QPushButton* PublishButton() const { return m_btnPublish; }

 private:
  void BrowseLocation();
  void PublishClicked();

  const TvpProject& m_project;
  Interaction& m_interaction;
  Progress& m_progress;
  TPublishResult m_result;
  QLineEdit* m_edLocation = nullptr;
  QLineEdit* m_edFolder = nullptr;
  QCheckBox* m_chkCDRom = nullptr;
  QCheckBox* m_chkOverwrite = nullptr;
  QPushButton* m_btnPublish = nullptr;
};

// "Publishing": the result of a publish with its links, the FTP buttons and the embed code.
// Created once and shown after every completed publish.
class TfrmPublishing : public QDialog {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<void()> FtpSetting;
    std::function<void(const QString& publishFolder)> Upload;
  };
  TfrmPublishing(Interaction& interaction, TfrmEmbedWizard* wizard, Hooks hooks, QWidget* parent = nullptr);

  // Takes the values of the publish just done and refills the embed code (prefix empty).
  void Load(const TEmbedValues& values);
  // Load, then show modally.
  int ShowFor(const TEmbedValues& values);

  const TEmbedValues& Values() const { return m_values; }
  QString EmbedCodeText() const;
  QString FullPathPrefixInUse() const;
  QCheckBox* FullPathCheck() const { return m_cbFullPathEmbed; }
  QLineEdit* FullPathEdit() const { return m_edFullPathEmbed; }

 private:
  void FillEmbedCode();
  void CopyToClipboard();
  void OpenEmbedWizard();

  Interaction& m_interaction;
  TfrmEmbedWizard* m_wizard;
  Hooks m_hooks;
  TEmbedValues m_values;
  QStringList m_code;
  QLabel* m_lbPublishFolder = nullptr;
  QPlainTextEdit* m_mmoEmbedScript = nullptr;
  QCheckBox* m_cbFullPathEmbed = nullptr;
  QLineEdit* m_edFullPathEmbed = nullptr;
};

}  // namespace brivo::ui
