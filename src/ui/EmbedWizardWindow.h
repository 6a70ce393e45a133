#pragma once

#include "publish/EmbedWizard.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QTreeWidget;

namespace brivo {
class Interaction;
}

namespace brivo::ui {

// The four-step embed page wizard: copy the symbol, choose the page that holds it, look at the
// page with the player code in place, write it into the publish folder. Created once and reused;
// the chosen page stays from one showing to the next.
class TfrmEmbedWizard : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEmbedWizard(Interaction& interaction, QWidget* parent = nullptr);

  // Begin with the handed-in values on page 1, then show modally.
  void Load(const TEmbedValues& values, bool fullSizeVisible = false);
  int ShowFor(const TEmbedValues& values, bool fullSizeVisible = false);

  int PageIndex() const;
  const TEmbedWizard& Wizard() const { return m_wizard; }
  QPushButton* Button(const QString& name) const;
  QTextEdit* PreviewText() const { return m_reCode; }
  QTreeWidget* SampleTree(int sample) const { return sample == 1 ? m_tvSample1 : m_tvSample2; }

  // The steps behind the buttons, for the buttons and for tests that choose the page without
  // the file dialog.
  void CopySymbol();
  void ChoosePage(const QString& path);
  void Next();
  void Previous();
  void Process();
  void Preview();

 private:
  void BrowsePage();
  void ShowPage(int page);
  void FillSampleTrees();

  Interaction& m_interaction;
  TEmbedWizard m_wizard;
  QStackedWidget* m_pages = nullptr;
  QLabel* m_lblStep = nullptr;
  QLabel* m_lblStepTitle = nullptr;
  QLineEdit* m_edSymbol = nullptr;
  QLabel* m_lblCopied = nullptr;
  QLineEdit* m_edPagePath = nullptr;
  QCheckBox* m_chkFullSize = nullptr;
  QTextEdit* m_reCode = nullptr;
  QLabel* m_lblWritten = nullptr;
  QTreeWidget* m_tvSample1 = nullptr;
  QTreeWidget* m_tvSample2 = nullptr;
  QPushButton* m_btnPrevious = nullptr;
  QPushButton* m_btnNext = nullptr;
  QPushButton* m_btnProcess = nullptr;
  QPushButton* m_btnPreview = nullptr;
  QPushButton* m_btnClose = nullptr;
};

}  // namespace brivo::ui
