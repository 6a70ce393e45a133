#pragma once

#include "model/Documents.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace brivo::ui {

class TColorButton;
class TSkinSection;

// "Project Wizard": the few values a new project starts with. The caller sets the installed
// list and skin index 0, shows it modally and reads Options() after OK.
class TfrmProjectWizard : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmProjectWizard(QWidget* parent = nullptr);

  // Sets the list and the index and refreshes the skin section.
  void SetTemplates(const TvpTemplateList* templates, int skinIndex);
  TvpNewProjectOptions Options() const;
  bool ColorChosenByUser() const { return m_colorChosenByUser; }

  // Shows the wizard modally; the values, or nothing on Cancel.
  static std::optional<TvpNewProjectOptions> Ask(QWidget* parent, const TvpTemplateList& installed, int skinIndex);

 private:
  void SkinRefreshed(int index);

  const TvpTemplateList* m_templates = nullptr;
  bool m_colorChosenByUser = false;
  QLineEdit* m_edTitle = nullptr;
  QLineEdit* m_edAuthor = nullptr;
  QRadioButton* m_radAutoPlayYes = nullptr;
  QRadioButton* m_radAutoPlayNo = nullptr;
  QComboBox* m_cbPlayMode = nullptr;
  TColorButton* m_cpbPrimaryColor = nullptr;
  TSkinSection* m_skin = nullptr;
};

}  // namespace brivo::ui
