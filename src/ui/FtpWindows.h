#pragma once

#include "ftp/FtpAccount.h"
#include "ftp/FtpUploadSession.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace brivo {
class Interaction;
}

namespace brivo::ui {

// "Ftp Setting": the stored account with its checks and Test Connection. Created once and
// reused; the "(Auto Detected)" note keeps its visibility between showings.
class TfrmFtpSetting : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFtpSetting(Interaction& interaction, QWidget* parent = nullptr);

  // Fills the fields and clears the status text.
  void Load(const TFtpAccount& account);
  // The values as typed.
  TFtpAccount Account() const;
  // Load, show modally; the edited account on OK.
  std::optional<TFtpAccount> Edit(const TFtpAccount& account);

  QString StatusText() const;
  bool AutoDetectedShown() const;
  void TestConnection();
  // Shorter than the default, for tests against a local server.
  void SetConnectTimeout(int ms) { m_connectTimeoutMs = ms; }

 public slots:
  void accept() override;

 private:
  void ProtocolChanged();
  void ChooseKeyFile();
  TFtpProtocol SelectedProtocol() const;

  Interaction& m_interaction;
  int m_connectTimeoutMs = 30000;
  TFtpProtocol m_shownProtocol = TFtpProtocol::Ftp;
  QComboBox* m_cbProtocol = nullptr;
  QLineEdit* m_edFtpHost = nullptr;
  QLineEdit* m_edLogin = nullptr;
  QLineEdit* m_medPasswd = nullptr;
  QCheckBox* m_chkRememberPassword = nullptr;
  QLineEdit* m_edKeyFile = nullptr;
  QPushButton* m_btnKeyFile = nullptr;
  QCheckBox* m_chkOnlyChanged = nullptr;
  QLabel* m_lblPortNote = nullptr;
  QLineEdit* m_edDefHostDir = nullptr;
  QLabel* m_lblAutoDetected = nullptr;
  QRadioButton* m_rbActive = nullptr;
  QRadioButton* m_rbPassive = nullptr;
  QLineEdit* m_edFtpPort = nullptr;
  QLabel* m_lbTestResult = nullptr;
};

// "Create Directory": the name of a new remote folder.
class TfrmFtpCreateDirectory : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFtpCreateDirectory(QWidget* parent = nullptr);
  QLineEdit* NameEdit() const { return m_edName; }

 private:
  QLineEdit* m_edName = nullptr;
};

// "Enter Your Website Address": the address the uploaded page is viewed at.
class TfrmPublishUrl : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPublishUrl(const QString& address, QWidget* parent = nullptr);
  QLineEdit* AddressEdit() const { return m_edUrl; }

 private:
  QLineEdit* m_edUrl = nullptr;
};

// "Publish To FTP": connects with the account on showing, lets the user browse and create
// remote folders, uploads the published folder on the session's worker and proposes the
// address of the uploaded page.
class TfrmFtpModule : public QDialog {
  Q_OBJECT
 public:
  TfrmFtpModule(const TFtpAccount& account, const QString& publishFolder, Interaction& interaction,
                QWidget* parent = nullptr);
  ~TfrmFtpModule() override;

  TFtpUploadSession& Session() { return *m_session; }
  // "Connecting", "Initial", "Uploading", "Failed", "Complete".
  QString PageName() const;
  QListWidget* RemoteList() const { return m_lvRemote; }
  QPushButton* UploadButton() const { return m_btnStart; }
  QPushButton* CloseButton() const { return m_btnClose; }
  QString SuggestedAddress() const;
  QString FullAddress() const;
  QString ReasonText() const;
  QString CounterText() const;
  // "%d sent, %d unchanged" on the Complete page; empty when nothing was left alone.
  QString SentCountText() const;

  // The buttons' steps.
  void CreateDirectory();
  void UpOneLevel();
  void Refresh();
  void Upload();
  void ChangeAddress();

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void OpenSession();
  void ShowState(TFtpUploadState state);
  void FillRemoteList();
  void FillInformation();
  void ShowAddress();
  void FileStarted(const TFtpFileNotice& notice);
  void Finished(TFtpUploadState outcome, const QString& errorText);
  void EnterItem(QListWidgetItem* item);
  void SetNavigationEnabled(bool enabled);
  bool MayCloseNow();

  Interaction& m_interaction;
  std::unique_ptr<TFtpUploadSession> m_session;
  bool m_opened = false;
  bool m_closeConfirmed = false;
  QLabel* m_lblHost = nullptr;
  QLabel* m_lblProtocol = nullptr;
  QLabel* m_lblPort = nullptr;
  QLabel* m_lblUser = nullptr;
  QLabel* m_lblPassword = nullptr;
  QLabel* m_lblLocalFolder = nullptr;
  QLabel* m_lblRemoteFolder = nullptr;
  QListWidget* m_lvLocal = nullptr;
  QListWidget* m_lvRemote = nullptr;
  QToolButton* m_sbCreateDir = nullptr;
  QToolButton* m_sbUp = nullptr;
  QToolButton* m_sbRefresh = nullptr;
  QLabel* m_lblEmpty = nullptr;
  QStackedWidget* m_pages = nullptr;
  QLabel* m_lblConnecting = nullptr;
  QLabel* m_lblUploadingCaption = nullptr;
  QLabel* m_lblUploadLocal = nullptr;
  QLabel* m_lblUploadRemote = nullptr;
  QProgressBar* m_gauge = nullptr;
  QLabel* m_lblCounter = nullptr;
  QLabel* m_lblReason = nullptr;
  QLabel* m_lblSuggested = nullptr;
  QLabel* m_lblFull = nullptr;
  QLabel* m_lblSentCount = nullptr;
  QCheckBox* m_chkOnlyChanged = nullptr;
  QPushButton* m_btnStart = nullptr;
  QPushButton* m_btnClose = nullptr;
};

}  // namespace brivo::ui
