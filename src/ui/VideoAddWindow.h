#pragma once

#include "core/Interaction.h"
#include "media/Import.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace brivo::ui {

// "Confirm": the five-way answer to a name collision.
class TfrmItemOverwriteConfirm : public QDialog {
  Q_OBJECT
 public:
  TfrmItemOverwriteConfirm(const QString& message, QWidget* parent = nullptr);
  CollisionChoice Choice() const { return m_choice; }

 private:
  CollisionChoice m_choice = CollisionChoice::Cancel;
};

// Asks like another interaction, except that name collisions get the collision window.
class TCollisionDialogInteraction : public Interaction {
 public:
  TCollisionDialogInteraction(Interaction& inner, QWidget* parent) : m_inner(inner), m_parent(parent) {}
  bool AskYesNo(const QString& text) override { return m_inner.AskYesNo(text); }
  Answer AskYesNoCancel(const QString& text) override { return m_inner.AskYesNoCancel(text); }
  bool AskOkCancel(const QString& text) override { return m_inner.AskOkCancel(text); }
  void ShowInformation(const QString& text) override { m_inner.ShowInformation(text); }
  void ShowWarning(const QString& text) override { m_inner.ShowWarning(text); }
  void ShowError(const QString& text) override { m_inner.ShowError(text); }
  CollisionChoice AskItemCollision(const QString& text) override;
  std::optional<QString> ChooseOpenFile(const QString& title, const QString& folder, const QString& filter) override {
    return m_inner.ChooseOpenFile(title, folder, filter);
  }
  QStringList ChooseOpenFiles(const QString& title, const QString& folder, const QString& filter) override {
    return m_inner.ChooseOpenFiles(title, folder, filter);
  }
  std::optional<QString> ChooseSaveFile(const QString& title, const QString& folder, const QString& fileName,
                                        const QString& filter) override {
    return m_inner.ChooseSaveFile(title, folder, fileName, filter);
  }
  std::optional<QString> ChooseFolder(const QString& title, const QString& folder) override {
    return m_inner.ChooseFolder(title, folder);
  }
  void SetParent(QWidget* parent) { m_parent = parent; }

 private:
  Interaction& m_inner;
  QWidget* m_parent;
};

// The filter of the video open dialog, in the chooser's "Name (*.a *.b);;..." form.
QString VideoOpenFilter();

// "Importing Videos": the choices of the first page, then the import run with its progress,
// and its end on the Complete or Error page. The run itself is RunImport; the window shows what
// it reports and answers its questions.
class TfrmVideoAdd : public QDialog, private TImportListener {
  Q_OBJECT
 public:
  // request: the files, the folders and the initial choices (Quality selects the button;
  // StoreInArchive is shown only with an archive folder).
  TfrmVideoAdd(const TImportRequest& request, bool autoClose, Interaction& interaction,
               std::function<void(const QString&)> releaseMedia = {}, QWidget* parent = nullptr);

  // The request as the controls hold it.
  TImportRequest Request() const;
  bool AutoClose() const;
  bool StoreInArchive() const;
  const TImportResult& Result() const { return m_result; }
  // "Choose", "Progress", "Complete", "Error".
  QString PageName() const;
  QPushButton* ImportButton() const { return m_bbChooseImport; }
  QPushButton* AbortButton() const { return m_btnProgressAbort; }

  void Import();
  void Abort();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // TImportListener
  void RunStarted(const QString& qualityText) override;
  void FileChanged(const TImportFileReport& report) override;
  void ProgressChanged(int percent) override;
  void ProcessEvents() override;
  bool AbortRequested() override { return m_aborted; }
  void RunFinished(const TImportResult& result) override;

  void UpdateImportEnabled();

  TImportRequest m_request;
  TCollisionDialogInteraction m_interaction;
  std::function<void(const QString&)> m_releaseMedia;
  TImportResult m_result;
  bool m_aborted = false;
  bool m_canClose = true;
  QStackedWidget* m_pages = nullptr;
  QRadioButton* m_rbCompact = nullptr;
  QRadioButton* m_rbStandard = nullptr;
  QRadioButton* m_rbBest = nullptr;
  QRadioButton* m_rbCustom = nullptr;
  QComboBox* m_cboVideoBitrate = nullptr;
  QList<QRadioButton*> m_sizes;
  QCheckBox* m_chkSkipConversionFLV = nullptr;
  QCheckBox* m_chkStoreVideosInArchive = nullptr;
  QCheckBox* m_cbCompleteAutoClose = nullptr;
  QPushButton* m_bbChooseImport = nullptr;
  QLabel* m_lblFileName = nullptr;
  QLabel* m_lblFolder = nullptr;
  QLabel* m_lblDimension = nullptr;
  QLabel* m_lblLength = nullptr;
  QLabel* m_lblSize = nullptr;
  QLabel* m_lbProgressQuality = nullptr;
  QLabel* m_lbProgressCount = nullptr;
  QProgressBar* m_pbProgress = nullptr;
  QPushButton* m_btnProgressAbort = nullptr;
  QLabel* m_lblErrorFilenameValue = nullptr;
  QLabel* m_lblErrorFileLocation = nullptr;
  QLabel* m_lblErrorMessageValue = nullptr;
};

}  // namespace brivo::ui
