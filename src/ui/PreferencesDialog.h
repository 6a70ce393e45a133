#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace brivo {
class Interaction;
class TvpPreferences;
}  // namespace brivo

namespace brivo::ui {

// "Preference": edits the user preferences. Loaded before it is shown, stored back on OK only;
// the three folders change only through their browse buttons.
class TfrmPreference : public QDialog {
  Q_OBJECT
 public:
  // interaction: asks for the folders; nullptr uses the platform's folder chooser.
  explicit TfrmPreference(Interaction* interaction = nullptr, QWidget* parent = nullptr);
  ~TfrmPreference() override;

  void LoadPreferences(const TvpPreferences& preferences);
  void StorePreferences(TvpPreferences& preferences) const;
  // The language choice (a language file's code, empty for English); Edit loads and stores it
  // beside the preferences.
  QString ChosenLanguage() const;
  void SetChosenLanguage(const QString& code);

  // Loads, shows modally and stores on OK (the language choice too); true when stored.
  static bool Edit(TvpPreferences& preferences, Interaction* interaction, QWidget* parent);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Browse(QLineEdit* edit, const QString& prompt);

  std::unique_ptr<Interaction> m_ownInteraction;
  Interaction* m_interaction = nullptr;
  QLineEdit* m_edVideoArchivePath = nullptr;
  QLineEdit* m_edDefaultProjectPath = nullptr;
  QLineEdit* m_edDefaultPublishPath = nullptr;
  QCheckBox* m_cbUseLastSavedProjectPath = nullptr;
  QCheckBox* m_cbUseLastPublishedProjectPath = nullptr;
  QCheckBox* m_cbDoNotPromptOverwriteOnPublish = nullptr;
  QRadioButton* m_rbCompact = nullptr;
  QRadioButton* m_rbStandard = nullptr;
  QRadioButton* m_rbBest = nullptr;
  QCheckBox* m_cbStoreConvertedVideoInArchive = nullptr;
  QCheckBox* m_cbCloseWindowAfterConvertion = nullptr;
  QComboBox* m_cboLanguage = nullptr;
};

}  // namespace brivo::ui
