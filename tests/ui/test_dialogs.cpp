// The real dialogs, offscreen: the skin gallery, the start wizard, the project settings
// dialog over a project made from a test template, the project wizard, the preferences.

#include "UiFixture.h"
#include "WindowDriver.h"
#include "app/AppFolders.h"
#include "app/Languages.h"
#include "core/Helpers.h"
#include "core/Preferences.h"
#include "core/RecentItems.h"
#include "model/Project.h"
#include "model/Templates.h"
#include "ui/AboutDialog.h"
#include "ui/ColorButton.h"
#include "ui/DialogRules.h"
#include "ui/MainWindow.h"
#include "ui/PreferencesDialog.h"
#include "ui/ProjectDialogs.h"
#include "ui/ProjectOptions.h"
#include "ui/ProjectWizard.h"
#include "ui/SkinSelect.h"
#include "ui/StartWizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace brivo;
using namespace brivo::test;
using namespace brivo::ui;

namespace {

// Reports a missing child with EXPECT rather than ASSERT, so the test goes on and the caller
// receives null.
template <typename T = QWidget>
T* Child(const QWidget& parent, const QString& name) {
  T* child = parent.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << qPrintable(name);
  return child;
}
template <typename T = QWidget>
T* Child(const QWidget& parent, const char* name) {
  // Converts a Latin-1 literal and defers to the QString overload.
  return Child<T>(parent, QString::fromLatin1(name));
}

// Writes count templates Skin01.. with the ids ID01.., each with its own primary colour, and
// reads them back as the installed list.
void MakeTemplates(const QString& folder, int count, TvpTemplateList& list) {
  // Names and ids are padded to two digits: i = 3 gives Skin03 and ID03.
  for (int i = 1; i <= count; ++i) {
    const QString name = QStringLiteral("Skin%1").arg(i, 2, 10, QLatin1Char('0'));
    WriteTemplate(folder, name, QStringLiteral("ID%1").arg(i, 2, 10, QLatin1Char('0')));
    TvpProject player;
    const QString xml = WithSlash(folder) + name + QStringLiteral("/videoplayer.xml");
    player.LoadFromFile(xml);
    // The colour grows with the index: i = 1 gives 0x101010 and i = 2 gives 0x202020. The tests
    // below expect 0x202020 after one step to the second skin.
    player.Player.Style.Color(1).Value = QColor::fromRgb(0x101010 * i);
    player.SaveToFile(xml);
  }
  list.LoadFromFolder(folder);
  // A failed ASSERT here returns only from MakeTemplates; the calling test goes on.
  ASSERT_EQ(list.Count(), count);
}

// Runs act on the first modal dialog of type T that opens while the caller waits in exec().
template <typename T>
void OnModal(std::function<void(T&)> act) {
  // The timer has no parent and polls the active modal widget every 20 ms. It stops and deletes
  // itself on its first match, so a modal opened from act is not handled a second time. If no
  // dialog of type T ever opens, it keeps polling. It must be set before the call that runs
  // exec(), because that call does not return until the dialog closes.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (T* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(*dialog);
    }
  });
  timer->start(20);
}

void Show(QWidget& w) {
  w.show();
  // A failed ASSERT returns only from Show, not from the test.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

// --- skin gallery ------------------------------------------------------------------------------------

struct Gallery {
  // Members are built before the body runs, so the temporary folder exists when the templates are
  // written. They are destroyed in reverse order, so the dialog, which holds a pointer to the
  // template list, goes before the list.
  explicit Gallery(int count) { MakeTemplates(dir.Path(), count, templates); }
  void Open(int selected) {
    // Each call replaces the dialog and destroys the previous one.
    dialog = std::make_unique<TfrmSkinSelect>();
    dialog->SetTemplates(&templates);
    dialog->SetSelected(selected);
    Show(*dialog);
  }
  QWidget* W(const QString& name) const { return Child(*dialog, name); }
  bool Enabled(const char* name) const { return W(QString::fromLatin1(name))->isEnabled(); }
  void Click(const char* name) { QTest::mouseClick(W(QString::fromLatin1(name)), Qt::LeftButton); }
  QLabel* PageLabel(int i) const { return Child<QLabel>(*dialog, QStringLiteral("lblPage%1").arg(i)); }
  // Collects the texts of page labels 1 to 4 that are not hidden, in slot order.
  QStringList VisibleLabels() const {
    QStringList texts;
    for (int i = 1; i <= 4; ++i)
      if (!PageLabel(i)->isHidden()) texts << PageLabel(i)->text();
    return texts;
  }
  // The slot (1..4) in the selected colour, 0 for none.
  int HighlightedSlot() const {
    int found = 0;
    // A slot counts as highlighted when its style sheet contains #FFFFCC; if several match, the
    // last one is returned.
    for (int i = 1; i <= 4; ++i)
      if (W(QStringLiteral("pnlSkin%1").arg(i))->styleSheet().contains(QStringLiteral("#FFFFCC"))) found = i;
    return found;
  }
  // Returns the text of the first visible page label styled red, which is the current page's
  // number, or an empty string when none is red.
  QString RedLabel() const {
    for (int i = 1; i <= 4; ++i)
      if (!PageLabel(i)->isHidden() && PageLabel(i)->styleSheet().contains(QStringLiteral("red")))
        return PageLabel(i)->text();
    return {};
  }
  TempDir dir;
  TvpTemplateList templates;
  std::unique_ptr<TfrmSkinSelect> dialog;
};

// There are four skins per page, so nine skins make pages of 4, 4 and 1. Selected is zero-based
// and the ids are one-based, so index 8 is ID09 and sits in slot 1 of page 3.
TEST(SkinGallery, NineSkinsGiveThreePagesAndTheLastShowsOneSkinAndThreeGreySlots) {
  Gallery g(9);
  g.Open(8);
  EXPECT_EQ(g.dialog->Pager().PageCount(), 3);
  EXPECT_EQ(g.VisibleLabels(), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(g.RedLabel(), u"3");
  const auto* first = Child<QLabel>(*g.dialog, "imgSkin1");
  EXPECT_FALSE(first->pixmap().isNull());
  EXPECT_EQ(first->toolTip(), u"ID09");
  EXPECT_EQ(g.HighlightedSlot(), 1);
  for (int i = 2; i <= 4; ++i) {
    const QWidget* slot = g.W(QStringLiteral("pnlSkin%1").arg(i));
    EXPECT_TRUE(slot->styleSheet().contains(QStringLiteral("#DDDDDD"))) << i;
    EXPECT_TRUE(slot->toolTip().isEmpty()) << i;
    EXPECT_TRUE(Child<QLabel>(*g.dialog, QStringLiteral("imgSkin%1").arg(i))->pixmap().isNull()) << i;
  }
  // An empty slot is inert.
  g.Click("pnlSkin3");
  // Clicking the grey slot leaves the selection, the preview and the buttons unchanged. Index 8 is
  // the last skin, so next-page and next-skin stay off.
  EXPECT_EQ(g.dialog->Selected(), 8);
  EXPECT_EQ(Child<QLabel>(*g.dialog, "lblPreviewId")->text(), u"ID09");
  EXPECT_FALSE(Child<QLabel>(*g.dialog, "imgPreview")->pixmap().isNull());
  EXPECT_FALSE(g.Enabled("btnPageNext"));
  EXPECT_TRUE(g.Enabled("btnPagePrev"));
  EXPECT_FALSE(g.Enabled("btnSkinNext"));
  EXPECT_LE(g.dialog->height(), 556);
}

// Seventeen skins need five pages of four (4 × 4 = 16, plus one). The labels show at most four
// numbers: 1 to 4 on the first four pages and only 5 on the last.
TEST(SkinGallery, SeventeenSkinsShowPageNumbersOneToFourThenOnlyFive) {
  Gallery g(17);
  g.Open(0);
  EXPECT_EQ(g.dialog->Pager().PageCount(), 5);
  for (int page = 1; page <= 4; ++page) {
    EXPECT_EQ(g.VisibleLabels(), (QStringList{"1", "2", "3", "4"})) << page;
    EXPECT_EQ(g.RedLabel(), QString::number(page));
    g.Click("btnPageNext");
  }
  EXPECT_EQ(g.VisibleLabels(), QStringList{"5"});
  EXPECT_EQ(g.RedLabel(), u"5");
  // Page step from slot 0 each time: 0, 4, 8, 12, 16.
  EXPECT_EQ(g.dialog->Selected(), 16);
  EXPECT_FALSE(g.Enabled("btnPageNext"));
  // Going back from page 5 (index 16, slot 1) keeps slot 1 on page 4, which is index 12.
  g.Click("btnPagePrev");
  EXPECT_EQ(g.VisibleLabels(), (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(g.RedLabel(), u"4");
  EXPECT_EQ(g.dialog->Selected(), 12);
}

// Index 6 is on zero-based page 6 / 4 = 1, shown as 2, in slot 6 % 4 + 1 = 3, and holds ID07.
TEST(SkinGallery, OpeningOnIndexSixShowsPageTwoWithTheThirdSlotAndLabelTwoInRed) {
  Gallery g(9);
  g.Open(6);
  EXPECT_EQ(g.dialog->Pager().CurrentPage(), 1);
  EXPECT_EQ(g.HighlightedSlot(), 3);
  EXPECT_EQ(g.RedLabel(), u"2");
  // The labels of other pages are underlined and show a hand cursor, marking them as clickable.
  EXPECT_TRUE(g.PageLabel(1)->styleSheet().contains(QStringLiteral("underline")));
  EXPECT_EQ(g.PageLabel(1)->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(Child<QLabel>(*g.dialog, "lblPreviewId")->text(), u"ID07");
  // The selected slot is inert; another filled slot selects its skin.
  g.Click("pnlSkin3");
  EXPECT_EQ(g.dialog->Selected(), 6);
  // The first image on page 2 is index 4, which is ID05.
  g.Click("imgSkin1");
  EXPECT_EQ(g.dialog->Selected(), 4);
  EXPECT_EQ(g.HighlightedSlot(), 1);
  EXPECT_EQ(Child<QLabel>(*g.dialog, "lblPreviewId")->text(), u"ID05");
}

TEST(SkinGallery, PageStepsKeepTheSlotOrFallBackToTheLastSkin) {
  // With six skins, page 1 holds indexes 0 to 3 and page 2 only 4 and 5. From index 3 (slot 4),
  // the next page has no slot 4, so the last skin, index 5, is chosen in slot 2. Going back keeps
  // slot 2, which is index 1.
  Gallery g(6);
  g.Open(3);
  g.Click("btnPageNext");
  EXPECT_EQ(g.dialog->Pager().CurrentPage(), 1);
  EXPECT_EQ(g.dialog->Selected(), 5);
  EXPECT_EQ(g.HighlightedSlot(), 2);
  g.Click("btnPagePrev");
  EXPECT_EQ(g.dialog->Selected(), 1);
  EXPECT_EQ(g.HighlightedSlot(), 2);

  // The page label does the same as ">"; the current page's label does nothing.
  g.Open(3);
  QTest::mouseClick(g.PageLabel(1), Qt::LeftButton);
  EXPECT_EQ(g.dialog->Selected(), 3);
  // Label 2 acts like the next-page button and again moves from index 3 to index 5.
  QTest::mouseClick(g.PageLabel(2), Qt::LeftButton);
  EXPECT_EQ(g.dialog->Pager().CurrentPage(), 1);
  EXPECT_EQ(g.dialog->Selected(), 5);
  EXPECT_EQ(g.RedLabel(), u"2");
}

TEST(SkinGallery, TheSkinArrowsCrossPagesAndNoSelectionKeepsOkDisabledUntilASlotIsClicked) {
  Gallery g(6);
  // -1 means no selection: page 1 is shown without a highlight or preview, and OK and the
  // previous-skin arrow are off.
  g.Open(-1);
  EXPECT_EQ(g.dialog->Pager().CurrentPage(), 0);
  EXPECT_EQ(g.HighlightedSlot(), 0);
  EXPECT_TRUE(Child<QLabel>(*g.dialog, "imgPreview")->pixmap().isNull());
  EXPECT_TRUE(Child<QLabel>(*g.dialog, "lblPreviewId")->text().isEmpty());
  EXPECT_FALSE(g.Enabled("btnOK"));
  EXPECT_FALSE(g.Enabled("btnSkinPrev"));
  // Turning the page with nothing selected selects nothing.
  g.Click("btnPageNext");
  EXPECT_EQ(g.dialog->Selected(), -1);
  EXPECT_FALSE(g.Enabled("btnOK"));
  g.Click("btnPagePrev");
  // Slot 4 on page 1 is index 3, the page's last skin.
  g.Click("pnlSkin4");
  EXPECT_EQ(g.dialog->Selected(), 3);
  EXPECT_TRUE(g.Enabled("btnOK"));
  // The next-skin arrow on a page's last skin turns the page and highlights its first slot.
  g.Click("btnSkinNext");
  EXPECT_EQ(g.dialog->Selected(), 4);
  EXPECT_EQ(g.dialog->Pager().CurrentPage(), 1);
  EXPECT_EQ(g.HighlightedSlot(), 1);
  EXPECT_EQ(g.RedLabel(), u"2");
  // Going back from index 4 returns to page 1 with slot 4, index 3, highlighted.
  g.Click("btnSkinPrev");
  EXPECT_EQ(g.dialog->Pager().CurrentPage(), 0);
  EXPECT_EQ(g.HighlightedSlot(), 4);
}

// With an empty list, even SetSelected(0) selects nothing: no page label shows and every
// navigation button is disabled.
TEST(SkinGallery, WithoutTemplatesNothingShowsAndOkStaysDisabled) {
  TvpTemplateList none;
  TfrmSkinSelect dialog;
  dialog.SetTemplates(&none);
  dialog.SetSelected(0);
  Show(dialog);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(Child(dialog, QStringLiteral("lblPage%1").arg(i))->isHidden());
  for (const char* name : {"btnOK", "btnPagePrev", "btnPageNext", "btnSkinPrev", "btnSkinNext"})
    EXPECT_FALSE(Child(dialog, name)->isEnabled()) << name;
}

TEST(DialogRules, AGallerySelectionOutsideTheListIsNoSelection) {
  // Each case gives the count, the selected index, the expected page, the expected page count and
  // whether OK is possible. The page count is count / 4 rounded up, so 6 skins give 2. A selection
  // outside 0..count-1 falls to page 0 and cannot be accepted, while {5, 4} lands on page 1 of 2.
  const struct {
    int count, selected, page, pages;
    bool ok;
  } cases[] = {{0, 0, 0, 0, false}, {4, 3, 0, 1, true}, {4, 4, 0, 1, false}, {5, 4, 1, 2, true},
               {6, 10, 0, 2, false}, {6, -3, 0, 2, false}};
  for (const auto& c : cases) {
    TSkinPager pager;
    pager.Reset(c.count, c.selected);
    EXPECT_EQ(pager.CurrentPage(), c.page) << c.count << " " << c.selected;
    EXPECT_EQ(pager.PageCount(), c.pages) << c.count;
    EXPECT_EQ(pager.CanAccept(), c.ok) << c.count << " " << c.selected;
  }
}

TEST(DialogRules, ALogoNameFromAProjectFileNeverReachesOutOfTheWorkingFolder) {
  TempDir root;
  const QString working = root.Path() + QStringLiteral("work/");
  root.Write(QStringLiteral("work/logo.png"), "logo");
  root.Write(QStringLiteral("work/img/mark.gif"), "mark");
  root.Write(QStringLiteral("secret.png"), "secret");
  // Each case is a logo name and whether it resolves to a file inside the working folder.
  // Backslashes work as separators. A different letter case, a directory, blanks, an absolute path
  // and any ".." leading out all resolve to nothing.
  const struct {
    QString logo;
    bool found;
  } cases[] = {{QStringLiteral("logo.png"), true},
               {QStringLiteral("img/mark.gif"), true},
               {QStringLiteral("img\\mark.gif"), true},
               {QStringLiteral("LOGO.png"), false},
               {QStringLiteral("../secret.png"), false},
               {QStringLiteral("..\\secret.png"), false},
               {QStringLiteral("img/../../secret.png"), false},
               {root.Path() + QStringLiteral("secret.png"), false},
               {QStringLiteral("img"), false},
               {QStringLiteral("  "), false},
               {QString(), false}};
  for (const auto& c : cases)
    EXPECT_EQ(!LogoFileInFolder(c.logo, working).isEmpty(), c.found) << qPrintable(c.logo);
}

// --- start wizard --------------------------------------------------------------------------------------

TEST(StartWizard, OpenIsOfferedOnlyForAnExistingProjectFileInAnyLetterCase) {
  // Open needs an existing file, not a folder, whose name ends in .vpz in any letter case. In
  // every case the combo's tooltip repeats its text.
  TempDir dir;
  const QString upper = dir.Write(QStringLiteral("Trip.VPZ"), "PK");
  const QString lower = dir.Write(QStringLiteral("trip.vpz"), "PK");
  const QString other = dir.Write(QStringLiteral("trip.zip"), "PK");
  QDir().mkpath(dir.Path() + QStringLiteral("folder.vpz"));
  ScriptedInteraction interaction;
  TfrmStartWizard wizard(&interaction);
  Show(wizard);
  auto* combo = Child<QComboBox>(wizard, "cbRecent");
  auto* open = Child<QPushButton>(wizard, "btnOpen");
  const struct {
    QString text;
    bool enabled;
  } cases[] = {{upper, true},
               {lower, true},
               {other, false},
               {dir.Path() + QStringLiteral("folder.vpz"), false},
               {dir.Path() + QStringLiteral("gone.vpz"), false},
               {QString(), false}};
  for (const auto& c : cases) {
    combo->setEditText(c.text);
    EXPECT_EQ(open->isEnabled(), c.enabled) << qPrintable(c.text);
    EXPECT_EQ(combo->toolTip(), c.text);
  }

  // The recent list fills the combo with its first entry chosen; browsing replaces the text.
  TRecentItems recent;
  // upper is added last, yet it ends up first in the combo and chosen, which enables Open.
  recent.Add(other, QStringLiteral("Other"));
  recent.Add(upper, QStringLiteral("Trip"));
  wizard.FillRecent(recent);
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), upper);
  EXPECT_TRUE(open->isEnabled());
  // Browse takes the scripted reply: the .zip path replaces the text and turns Open off.
  interaction.Then(ScriptedInteraction::Reply(other));
  QTest::mouseClick(Child(wizard, "btnBrowse"), Qt::LeftButton);
  EXPECT_EQ(combo->currentText(), other);
  EXPECT_FALSE(open->isEnabled());
  interaction.Then(ScriptedInteraction::Reply(lower));
  QTest::mouseClick(Child(wizard, "btnBrowse"), Qt::LeftButton);
  // Opening the lower-case project records Open with its path and hides the wizard.
  QTest::mouseClick(open, Qt::LeftButton);
  EXPECT_EQ(wizard.Result().Choice, TStartWizardResult::Open);
  EXPECT_EQ(wizard.Result().Path, lower);
  EXPECT_FALSE(wizard.isVisible());
}

TEST(StartWizard, CancellingTheProjectWizardReturnsToTheStartWizardAndOkCreates) {
  TempDir dir;
  TvpTemplateList templates;
  MakeTemplates(dir.Path(), 2, templates);
  TfrmStartWizard wizard;
  wizard.SetTemplates(&templates);
  wizard.SetCreateEnabled(true);
  Show(wizard);
  // The handler is set before the click, because the click runs the project wizard's exec() and
  // returns only when it closes. Rejecting keeps the start wizard open with the Skip result.
  OnModal<TfrmProjectWizard>([](TfrmProjectWizard& w) { w.reject(); });
  QTest::mouseClick(Child(wizard, "btnCreate"), Qt::LeftButton);
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_EQ(wizard.Result().Choice, TStartWizardResult::Skip);

  OnModal<TfrmProjectWizard>([](TfrmProjectWizard& w) {
    Child<QLineEdit>(w, "edTitle")->setText(QStringLiteral("Harbour"));
    // Play mode index 2 is expected to map to PlayModeShuffle. One step to the next skin gives
    // template 1 and its colour 0x202020.
    Child<QComboBox>(w, "cbPlayMode")->setCurrentIndex(2);
    QTest::mouseClick(Child(w, "radAutoPlayNo"), Qt::LeftButton);
    QTest::mouseClick(Child(w, "btnSkinNext"), Qt::LeftButton);
    w.accept();
  });
  QTest::mouseClick(Child(wizard, "btnCreate"), Qt::LeftButton);
  EXPECT_FALSE(wizard.isVisible());
  const TStartWizardResult& result = wizard.Result();
  EXPECT_EQ(result.Choice, TStartWizardResult::Create);
  EXPECT_EQ(result.Options.Title, u"Harbour");
  EXPECT_EQ(result.Options.PlayMode, PlayModeShuffle);
  EXPECT_FALSE(result.Options.AutoPlay);
  EXPECT_EQ(result.Options.TemplateIndex, 1);
  EXPECT_EQ(result.Options.PrimaryColor, QColor::fromRgb(0x202020));
}

TEST(StartWizard, ExitAndSkipAnswerTheirCodesAndCreateStartsDisabled) {
  TfrmStartWizard wizard;
  Show(wizard);
  EXPECT_FALSE(Child(wizard, "btnCreate")->isEnabled());
  EXPECT_FALSE(Child(wizard, "btnOpen")->isEnabled());
  // Exit answers Exit. Pressing Escape on a second showing hides the wizard and answers Skip, so a
  // choice from an earlier showing is not kept.
  QTest::mouseClick(Child(wizard, "btnExit"), Qt::LeftButton);
  EXPECT_EQ(wizard.Result().Choice, TStartWizardResult::Exit);
  Show(wizard);
  QTest::keyClick(&wizard, Qt::Key_Escape);
  EXPECT_FALSE(wizard.isVisible());
  EXPECT_EQ(wizard.Result().Choice, TStartWizardResult::Skip);
}

// --- project wizard ------------------------------------------------------------------------------------

TEST(ProjectWizard, TheColourFollowsTheSkinUntilTheUserPicksOne) {
  // Three skins with colours 0x101010, 0x202020 and 0x303030. The wizard starts on the first skin
  // with the default title, author and autoplay set to yes.
  TempDir dir;
  TvpTemplateList templates;
  MakeTemplates(dir.Path(), 3, templates);
  TfrmProjectWizard wizard;
  wizard.SetTemplates(&templates, 0);
  Show(wizard);
  auto* picker = Child<TColorButton>(wizard, "cpbPrimaryColor");
  EXPECT_EQ(Child<QLineEdit>(wizard, "edTitle")->text(), u"My Flash Video Player");
  EXPECT_EQ(Child<QLineEdit>(wizard, "edAuthor")->text(), u"YourCompany Inc.");
  EXPECT_TRUE(Child<QRadioButton>(wizard, "radAutoPlayYes")->isChecked());
  EXPECT_EQ(picker->Color(), QColor::fromRgb(0x101010));
  EXPECT_FALSE(Child(wizard, "btnSkinPrev")->isEnabled());
  QTest::mouseClick(Child(wizard, "btnSkinNext"), Qt::LeftButton);
  EXPECT_EQ(picker->Color(), QColor::fromRgb(0x202020));
  EXPECT_EQ(Child<QLabel>(wizard, "lblSkinId")->text(), u"ID02");
  EXPECT_FALSE(wizard.ColorChosenByUser());

  // A pick from the palette is the user's: skin changes leave it alone from then on.
  Child<QToolButton>(*picker->PaletteMenu(), "swatchFF0000")->click();
  EXPECT_EQ(picker->Color(), QColor(Qt::red));
  EXPECT_TRUE(wizard.ColorChosenByUser());
  QTest::mouseClick(Child(wizard, "btnSkinNext"), Qt::LeftButton);
  EXPECT_FALSE(Child(wizard, "btnSkinNext")->isEnabled());
  QTest::mouseClick(Child(wizard, "btnSkinPrev"), Qt::LeftButton);
  EXPECT_EQ(picker->Color(), QColor(Qt::red));
  EXPECT_EQ(wizard.Options().TemplateIndex, 1);
  EXPECT_EQ(wizard.Options().PrimaryColor, QColor(Qt::red));
}

TEST(ProjectWizard, TheFullColourDialogTakesOnlyAChangedColour) {
  TempDir dir;
  TvpTemplateList templates;
  MakeTemplates(dir.Path(), 2, templates);
  TfrmProjectWizard wizard;
  wizard.SetTemplates(&templates, 0);
  Show(wizard);
  auto* picker = Child<TColorButton>(wizard, "cpbPrimaryColor");
  // The same colour confirmed is no choice of the user's.
  OnModal<QColorDialog>([](QColorDialog& d) { d.accept(); });
  picker->click();
  EXPECT_FALSE(wizard.ColorChosenByUser());
  OnModal<QColorDialog>([](QColorDialog& d) {
    d.setCurrentColor(QColor(0x12, 0x34, 0x56));
    d.accept();
  });
  picker->click();
  EXPECT_TRUE(wizard.ColorChosenByUser());
  QTest::mouseClick(Child(wizard, "btnSkinNext"), Qt::LeftButton);
  EXPECT_EQ(wizard.Options().PrimaryColor, QColor(0x12, 0x34, 0x56));
}

// --- project settings ---------------------------------------------------------------------------------

// A main window with a project from the test template (100% wide, 280 pixels high).
struct SettingsFixture {
  // Starts the window with a new project and gives it an original size of 400 by 300, which the
  // Original size button reads.
  SettingsFixture() {
    h.Start({}, false);
    h.NewProject();
    project = h.window->Project();
    project->Player.Information.PlayerWidth = 400;
    project->Player.Information.PlayerHeight = 300;
  }
  void Open(bool forSize = false) {
    // Each call builds a new dialog and destroys the previous one. forSize opens it on the
    // Appearance page with the width selected.
    dialog = std::make_unique<TfrmProjectOptions>(&h.interaction);
    dialog->SetOpenedForSize(forSize);
    dialog->SetTemplates(&project->Templates, project->TemplateIndex);
    dialog->LoadFromProject(*project);
    Show(*dialog);
  }
  QLineEdit* Edit(const char* name) const { return Child<QLineEdit>(*dialog, name); }
  void Click(const char* name) const { QTest::mouseClick(Child(*dialog, name), Qt::LeftButton); }
  WindowHarness h;
  TvpProject* project = nullptr;
  std::unique_ptr<TfrmProjectOptions> dialog;
};

TEST(ProjectSettings, OpensOnMainWithCancelFocusedOrOnAppearanceWithTheWidthSelected) {
  SettingsFixture f;
  f.Open(false);
  EXPECT_EQ(Child<QTabWidget>(*f.dialog, "pcPages")->currentIndex(), 0);
  EXPECT_EQ(f.dialog->focusWidget(), Child(*f.dialog, "btnCancel"));
  f.Open(true);
  EXPECT_EQ(Child<QTabWidget>(*f.dialog, "pcPages")->currentIndex(), 1);
  EXPECT_EQ(f.dialog->focusWidget(), f.Edit("edSizeWidth"));
  // Opening for the size selects the width's whole text, 100.
  EXPECT_EQ(f.Edit("edSizeWidth")->selectedText(), u"100");
}

TEST(ProjectSettings, LoadingAndStoringWithoutEditsChangesNothingAndCancelWritesNothing) {
  SettingsFixture f;
  // Values are set across every settings group, the style and the captions, so a round trip that
  // lost any of them would differ from the copy taken before.
  TvpSettings& s = f.project->Player.Settings;
  s.Play.PlayMode = PlayModeStopAfterCurrent;
  s.Play.IsLoop = false;
  s.Sound.IsMute = true;
  s.Sound.Volume = 35;
  s.Display.ShowElapseTime = false;
  s.Display.ShowRemainTime = true;
  s.Display.ShowFullScreen = false;
  s.Copyright.AlignHorz = 0;
  s.Copyright.AlignVert = 1;
  s.Copyright.Margin = 17;
  s.Copyright.Interval = 90;
  f.project->Player.Style.Color(3).Value = QColor(0x12, 0x34, 0x56);
  f.project->Player.Style.Color(2).Opacity = 40;
  f.project->Player.Style.WModeTransparent = false;
  f.project->Player.Style.CopyrightMessage.Italic = true;
  f.project->Player.Captions.Replay = QStringLiteral("Again");
  TvpPlayer before;
  before.Assign(&f.project->Player);
  f.Open();
  EXPECT_TRUE(Child<QRadioButton>(*f.dialog, "radPlayPlaymodeNone")->isChecked());
  EXPECT_TRUE(Child<QRadioButton>(*f.dialog, "radSoundMuteYes")->isChecked());
  EXPECT_EQ(Child<QLabel>(*f.dialog, "lblSoundVolume")->text(), u"35%");
  EXPECT_EQ(Child<QLabel>(*f.dialog, "lblColor2Opacity")->text(), u"40%");
  EXPECT_TRUE(Child<QRadioButton>(*f.dialog, "radTimeRemainingTotal")->isChecked());
  EXPECT_TRUE(Child<QAbstractButton>(*f.dialog, "tbCopyrightVertMiddle")->isChecked());
  Child<QLineEdit>(*f.dialog, "edTextTitle")->setText(QStringLiteral("Changed"));
  // The dialog is rejected after an edit, and the project must still equal the copy taken before
  // opening.
  f.dialog->reject();
  EXPECT_TRUE(f.project->Player == before);
  f.Open();
  // Storing without edits keeps every settings group, the style and the captions. The player
  // information is taken from the template instead, so the fixture's width of 400 becomes 0.
  f.dialog->StoreToProject(*f.project);
  const TvpPlayer& after = f.project->Player;
  // The skin step runs on every OK: the player's identity is the template's again.
  EXPECT_EQ(after.Information.PlayerWidth, 0);
  EXPECT_TRUE(after.Information == f.project->Templates.Items(0)->Project->Player.Information);
  EXPECT_TRUE(after.Settings.Text == before.Settings.Text);
  EXPECT_TRUE(after.Settings.Size == before.Settings.Size);
  EXPECT_TRUE(after.Settings.Play == before.Settings.Play);
  EXPECT_TRUE(after.Settings.Sound == before.Settings.Sound);
  EXPECT_TRUE(after.Settings.Display == before.Settings.Display);
  EXPECT_TRUE(after.Settings.Copyright == before.Settings.Copyright);
  EXPECT_TRUE(after.Style == before.Style);
  EXPECT_TRUE(after.Captions == before.Captions);
}

TEST(ProjectSettings, SizeEditsParseKeepEachUnitsValueAndStoreAnEmptyEditAsZero) {
  SettingsFixture f;
  // The width holds 340 in pixels and 100 in percent, with percent as the active unit (index 1).
  f.project->Player.Settings.Size.Width.PixelValue = 340;
  f.Open(true);
  QLineEdit* width = f.Edit("edSizeWidth");
  auto* unit = Child<QComboBox>(*f.dialog, "cbSizeWidth");
  EXPECT_EQ(width->text(), u"100");
  EXPECT_EQ(unit->currentIndex(), 1);
  EXPECT_EQ(f.Edit("edSizeHeight")->text(), u"280");

  // Letters are refused; a number past 32 bits goes back to the previous text.
  width->setCursorPosition(3);
  // With the cursor after "100", only the 5 of "a-5" is accepted, giving "1005". Eleven digits
  // exceed a 32-bit value and are rejected as a whole.
  QTest::keyClicks(width, QStringLiteral("a-5"));
  EXPECT_EQ(width->text(), u"1005");
  width->setText(QStringLiteral("99999999999"));
  EXPECT_EQ(width->text(), u"1005");

  // Each unit keeps its own number. Pixels show 340, and the 450 typed there survives a switch to
  // percent (1005) and back.
  unit->setCurrentIndex(0);
  EXPECT_EQ(width->text(), u"340");
  width->setText(QStringLiteral("450"));
  unit->setCurrentIndex(1);
  EXPECT_EQ(width->text(), u"1005");
  unit->setCurrentIndex(0);
  EXPECT_EQ(width->text(), u"450");

  // Emptied in pixels: pixels 0 on OK, the percent kept.
  width->selectAll();
  QTest::keyClick(width, Qt::Key_Backspace);
  EXPECT_TRUE(width->text().isEmpty());
  f.dialog->StoreToProject(*f.project);
  const TvpWidthHeight& stored = f.project->Player.Settings.Size.Width;
  EXPECT_EQ(stored.SizeUnit, TvpWidthHeight::Pixels);
  EXPECT_EQ(stored.PixelValue, 0);
  EXPECT_EQ(stored.PercentValue, 1005);
}

TEST(ProjectSettings, FullSizeAndOriginalSize) {
  SettingsFixture f;
  f.Open(true);
  // Original size takes 400 by 300 from the player's information, in pixels; Full size sets both
  // to 100 percent. Storing then gives "100%" for the height, while its pixel value keeps the
  // earlier 300.
  f.Click("btnOriginalSize");
  EXPECT_EQ(f.Edit("edSizeWidth")->text(), u"400");
  EXPECT_EQ(f.Edit("edSizeHeight")->text(), u"300");
  EXPECT_EQ(Child<QComboBox>(*f.dialog, "cbSizeWidth")->currentIndex(), 0);
  f.Click("btnFullSize");
  EXPECT_EQ(f.Edit("edSizeWidth")->text(), u"100");
  EXPECT_EQ(f.Edit("edSizeHeight")->text(), u"100");
  EXPECT_EQ(Child<QComboBox>(*f.dialog, "cbSizeHeight")->currentIndex(), 1);
  f.dialog->StoreToProject(*f.project);
  EXPECT_EQ(f.project->Player.Settings.Size.Height.SizeText(), u"100%");
  EXPECT_EQ(f.project->Player.Settings.Size.Height.PixelValue, 300);
}

TEST(ProjectSettings, TimeDisplayLoadsTheLastMatchingRowAndOnlyTotalShowsNoOption) {
  // Each case gives elapsed, remaining and total shown, plus the expected option. Remaining wins
  // when both elapsed and remaining are shown, total alone gives TimeNoOption, and nothing shown
  // gives TimeNone.
  const struct {
    bool e, r, t;
    int option;
  } cases[] = {{true, false, false, TimeElapsed},       {false, true, false, TimeRemaining},
               {true, false, true, TimeElapsedTotal},   {false, true, true, TimeRemainingTotal},
               {true, true, false, TimeRemaining},      {true, true, true, TimeRemainingTotal},
               {false, false, false, TimeNone},         {false, false, true, TimeNoOption}};
  for (const auto& c : cases) {
    TvpDisplay display;
    display.ShowElapseTime = c.e;
    display.ShowRemainTime = c.r;
    display.ShowTotalTime = c.t;
    EXPECT_EQ(TimeDisplayOption(display), c.option) << c.e << c.r << c.t;
  }

  SettingsFixture f;
  TvpDisplay& display = f.project->Player.Settings.Display;
  display.ShowElapseTime = display.ShowRemainTime = false;
  display.ShowTotalTime = true;
  f.Open();
  // Total alone checks none of the five time radios. Storing that state turns total off as well,
  // leaving all three flags false.
  for (const char* name :
       {"radTimeElapsed", "radTimeRemaining", "radTimeElapsedTotal", "radTimeRemainingTotal", "radTimeNone"})
    EXPECT_FALSE(Child<QRadioButton>(*f.dialog, name)->isChecked()) << name;
  f.dialog->StoreToProject(*f.project);
  EXPECT_FALSE(display.ShowElapseTime || display.ShowRemainTime || display.ShowTotalTime);

  f.Open();
  // Choosing elapsed with total sets those two flags and clears remaining.
  QTest::mouseClick(Child(*f.dialog, "radTimeElapsedTotal"), Qt::LeftButton);
  f.dialog->StoreToProject(*f.project);
  EXPECT_TRUE(display.ShowElapseTime && display.ShowTotalTime && !display.ShowRemainTime);
}

TEST(ProjectSettings, ClearAllHintsAndRestoreDefaultTouchExactlyTheTwelveHints) {
  SettingsFixture f;
  f.Open();
  const QStringList hints = {"edCaptionsPlay",       "edCaptionsPause",       "edCaptionsStop",
                             "edCaptionsPrev",       "edCaptionsNext",        "edCaptionsVolume",
                             "edCaptionsMute",       "edCaptionsPlaylist",    "edCaptionsFullScreenBtn",
                             "edCaptionsTimeElapse", "edCaptionsTimeRemain",  "edCaptionsTimeTotal"};
  // 23 edits start with edCaptions. Twelve of them are hints; the rest, such as the loading text
  // and the playlist title, are not.
  QList<QLineEdit*> edits = f.dialog->findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^edCaptions")));
  ASSERT_EQ(edits.size(), 23);
  for (QLineEdit* edit : edits) edit->setText(QStringLiteral("x"));

  // Declining the confirmation leaves every edit as it was.
  f.h.interaction.Then(false);
  f.Click("lblClearAllHints");
  for (QLineEdit* edit : edits) EXPECT_EQ(edit->text(), u"x");
  f.h.interaction.Then(true);
  // Confirming empties exactly the twelve hint edits and leaves the other eleven at "x".
  f.Click("lblClearAllHints");
  EXPECT_EQ(f.h.interaction.EventsOf(QStringLiteral("OkCancel")).last().text,
            u"This will clear all mouse-over hint captions.\r\nContinue?");
  for (QLineEdit* edit : edits)
    EXPECT_EQ(edit->text().isEmpty(), hints.contains(edit->objectName())) << qPrintable(edit->objectName());

  f.h.interaction.Then(true);
  // Restore default refills the hints with their default texts and leaves the other captions
  // alone, so ClickToPlay is stored as "x".
  f.Click("lblRestoreDefault");
  EXPECT_EQ(f.Edit("edCaptionsPrev")->text(), u"Previous Video");
  EXPECT_EQ(f.Edit("edCaptionsPlaylist")->text(), u"Show Playlist");
  EXPECT_EQ(f.Edit("edCaptionsTimeElapse")->text(), u"Elapsed");
  EXPECT_EQ(f.Edit("edCaptionsLoading")->text(), u"x");
  EXPECT_EQ(f.Edit("edCaptionsPlaylistTitle")->text(), u"x");
  f.dialog->StoreToProject(*f.project);
  EXPECT_EQ(f.project->Player.Captions.Prev, u"Previous Video");
  EXPECT_EQ(f.project->Player.Captions.ClickToPlay, u"x");
}

TEST(ProjectSettings, CopyrightEnablingGovernsTheIntervalEdits) {
  SettingsFixture f;
  f.project->Player.Settings.Copyright.Enable = false;
  f.project->Player.Settings.Copyright.ShowBetweenIntervals = true;
  f.Open();
  auto* interval = Child<QSpinBox>(*f.dialog, "seCopyrightInterval");
  auto* duration = Child<QSpinBox>(*f.dialog, "seCopyrightDuration");
  EXPECT_FALSE(interval->isEnabled());
  EXPECT_FALSE(duration->isEnabled());
  EXPECT_FALSE(Child(*f.dialog, "chkCopyrightInterval")->isEnabled());
  EXPECT_FALSE(Child(*f.dialog, "tbCopyrightHorzLeft")->isEnabled());
  EXPECT_FALSE(Child(*f.dialog, "edCopyrightMessage")->isEnabled());
  EXPECT_TRUE(Child(*f.dialog, "chkCopyrightEnable")->isEnabled());
  f.Click("chkCopyrightEnable");
  EXPECT_TRUE(interval->isEnabled());
  EXPECT_TRUE(duration->isEnabled());
  // Unticking "between intervals" disables the interval spin box again, while the margin stays
  // enabled.
  f.Click("chkCopyrightInterval");
  EXPECT_FALSE(interval->isEnabled());
  EXPECT_TRUE(Child(*f.dialog, "seCopyrightMargin")->isEnabled());

  // Spin edits keep their ranges; an alignment out of range leaves the field as it was.
  f.project->Player.Settings.Copyright.AlignHorz = 7;
  f.project->Player.Settings.Copyright.Interval = 0;
  f.project->Player.Settings.Copyright.Margin = 500;
  // These values are out of range. Horizontal alignment 7 checks no button and is stored
  // unchanged; interval 0 is raised to 1 and margin 500 is lowered to 99.
  f.Open();
  for (const char* name : {"tbCopyrightHorzLeft", "tbCopyrightHorzCenter", "tbCopyrightHorzRight"})
    EXPECT_FALSE(Child<QAbstractButton>(*f.dialog, name)->isChecked());
  // Text that is no number reads as the minimum.
  Child<QSpinBox>(*f.dialog, "seCopyrightDuration")->findChild<QLineEdit*>()->clear();
  f.dialog->StoreToProject(*f.project);
  EXPECT_EQ(f.project->Player.Settings.Copyright.AlignHorz, 7);
  EXPECT_EQ(f.project->Player.Settings.Copyright.Interval, 1);
  EXPECT_EQ(f.project->Player.Settings.Copyright.Duration, 1);
  EXPECT_EQ(f.project->Player.Settings.Copyright.Margin, 99);
}

TEST(ProjectSettings, TheVisibleResizePictureTogglesTheCheckBox) {
  SettingsFixture f;
  f.Open(true);
  auto* resize = Child<QCheckBox>(*f.dialog, "chkVideoResize");
  QWidget* on = Child(*f.dialog, "imgResizeOn");
  QWidget* off = Child(*f.dialog, "imgResizeOff");
  ASSERT_TRUE(resize->isChecked());
  EXPECT_TRUE(on->isVisible());
  EXPECT_FALSE(off->isVisible());
  // Clicking the visible picture flips the check box and swaps which picture shows, and the stored
  // ResizeVideo follows the box.
  QTest::mouseClick(on, Qt::LeftButton);
  EXPECT_FALSE(resize->isChecked());
  EXPECT_TRUE(off->isVisible());
  EXPECT_FALSE(on->isVisible());
  f.dialog->StoreToProject(*f.project);
  EXPECT_FALSE(f.project->Player.Settings.Display.ResizeVideo);
}

TEST(ProjectSettings, LogoChoiceRefusesAClashingNameAcceptsTheSameNameInAnotherCaseAndStoresTheFile) {
  SettingsFixture f;
  const QString working = Folders().WorkingFolder;
  TempDir pictures;
  // The current logo, Logo.PNG, is a copy of the working folder's videoplayer.jpg.
  QFile::copy(working + QStringLiteral("videoplayer.jpg"), working + QStringLiteral("Logo.PNG"));
  f.project->Player.Settings.Copyright.Logo = QStringLiteral("Logo.PNG");
  const QString clash = pictures.Write(QStringLiteral("videoplayer.jpg"), "clash");
  const QString sameName = pictures.Write(QStringLiteral("logo.png"), "new logo");
  f.Open();
  // One click uses both replies. videoplayer.jpg clashes with a file already in the working folder
  // and is refused with an error. Then logo.png, which differs from the current logo only in case,
  // is accepted.
  f.h.interaction.Then(ScriptedInteraction::Reply(clash)).Then(ScriptedInteraction::Reply(sameName));
  f.Click("btnCopyrightLogoBrowse");
  const auto errors = f.h.interaction.EventsOf(QStringLiteral("Error"));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors.first().text, u"File \"videoplayer.jpg\" already exists in project folder. Please, rename it "
                                 u"before or choose another one.");
  EXPECT_EQ(f.Edit("edCopyrightLogo")->text(), u"logo.png");
  // Storing copies the new logo into the working folder, removes Logo.PNG and leaves
  // videoplayer.jpg untouched.
  f.dialog->StoreToProject(*f.project);
  EXPECT_EQ(f.project->Player.Settings.Copyright.Logo, u"logo.png");
  EXPECT_EQ(ReadAll(working + QStringLiteral("logo.png")), "new logo");
  EXPECT_NE(ReadAll(working + QStringLiteral("videoplayer.jpg")), "clash");
  EXPECT_FALSE(QDir(working).entryList().contains(QStringLiteral("Logo.PNG")));

  // Deleting removes the file; a logo chosen and then cancelled changes nothing.
  f.Open();
  f.Click("btnCopyrightLogoDelete");
  f.dialog->StoreToProject(*f.project);
  EXPECT_TRUE(f.project->Player.Settings.Copyright.Logo.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(working + QStringLiteral("logo.png")));
}

TEST(ProjectSettings, ALogoNameLeadingOutOfTheWorkingFolderDeletesNothingThere) {
  SettingsFixture f;
  TempDir outside;
  const QString victim = outside.Write(QStringLiteral("keep.png"), "keep");
  // The logo name is a relative path leading out of the working folder. Deleting the logo clears
  // the name but leaves the file outside in place.
  const QString relative = QDir(Folders().WorkingFolder).relativeFilePath(victim);
  ASSERT_TRUE(relative.startsWith(QStringLiteral("..")));
  f.project->Player.Settings.Copyright.Logo = relative;
  f.Open();
  f.Click("btnCopyrightLogoDelete");
  f.dialog->StoreToProject(*f.project);
  EXPECT_EQ(ReadAll(victim), "keep");
  EXPECT_TRUE(f.project->Player.Settings.Copyright.Logo.isEmpty());
}

TEST(ProjectSettings, OkAppliesTheChosenSkinBetweenTheMainPageAndTheOtherPages) {
  WindowHarness h;
  // A second template, Zulu with id ZULU002, is added next to the test template, so the project
  // has two skins.
  WriteTemplate(Folders().TemplatesFolder, QStringLiteral("Zulu"), QStringLiteral("ZULU002"));
  {
    // A distinct player in the second skin shows which one the working folder holds.
    QFile swf(Folders().TemplatesFolder + QStringLiteral("Zulu/videoplayer.swf"));
    ASSERT_TRUE(swf.open(QIODevice::WriteOnly));
    swf.write("FWS zulu");
  }
  TWindowDialogs dialogs;
  // Attaching the project dialogs makes the window open the real start wizard and settings dialog.
  AttachProjectDialogs(dialogs, &h.interaction);
  // The start wizard opens as the window comes up; skipping it leaves the window empty.
  bool skipped = false;
  OnModal<TfrmStartWizard>([&](TfrmStartWizard& w) {
    EXPECT_TRUE(Child(w, "btnCreate")->isEnabled());
    QTest::mouseClick(Child(w, "btnSkip"), Qt::LeftButton);
    skipped = true;
  });
  h.Start(dialogs, false);
  // Fails after 5 seconds if the start wizard never opened.
  ASSERT_TRUE(QTest::qWaitFor([&] { return skipped; }, 5000));
  EXPECT_EQ(h.window->Project(), nullptr);
  h.NewProject();
  TvpProject& project = *h.window->Project();
  ASSERT_EQ(project.Templates.Count(), 2);
  ASSERT_EQ(project.TemplateIndex, 0);
  // The handler steps to Zulu and renames the title before accepting. Afterwards the skin index,
  // player id, player file, title, modified flag and the window's skin label all follow. This
  // shows the skin was applied without undoing the main page's edit.
  OnModal<TfrmProjectOptions>([](TfrmProjectOptions& d) {
    QTest::mouseClick(Child(d, "btnSkinNext"), Qt::LeftButton);
    EXPECT_EQ(Child<QLabel>(d, "lblSkinId")->text(), u"ZULU002");
    Child<QLineEdit>(d, "edTextTitle")->setText(QStringLiteral("Renamed"));
    d.accept();
  });
  h.window->Action(QStringLiteral("acProjectSettings"))->trigger();
  EXPECT_EQ(project.TemplateIndex, 1);
  EXPECT_EQ(project.Player.Information.PlayerId, u"ZULU002");
  EXPECT_EQ(ReadAll(Folders().WorkingFolder + QStringLiteral("videoplayer.swf")), "FWS zulu");
  EXPECT_EQ(project.Title(), u"Renamed");
  EXPECT_TRUE(project.Modified);
  EXPECT_EQ(h.window->findChild<QLabel*>(QStringLiteral("lblSkinId"))->text(), u"ZULU002");
}

// --- preferences and about -----------------------------------------------------------------------------

TEST(Preferences, OverwritePromptIsStoredNegatedAndAnUnknownQualityIsKept) {
  TestFolders folders;  // the dialog lists the installed languages
  ScriptedInteraction interaction;
  TfrmPreference dialog(&interaction);
  TvpPreferences preferences;
  dialog.LoadPreferences(preferences);
  Show(dialog);
  // The dialog opens with Cancel focused. An unchecked "do not prompt" box means prompting is on,
  // and ticking it stores PromptOverwriteOnPublish as false.
  EXPECT_EQ(dialog.focusWidget(), Child(dialog, "btnCancel"));
  auto* noPrompt = Child<QCheckBox>(dialog, "cbDoNotPromptOverwriteOnPublish");
  EXPECT_FALSE(noPrompt->isChecked());
  EXPECT_TRUE(Child<QRadioButton>(dialog, "rbStandard")->isChecked());
  QTest::mouseClick(noPrompt, Qt::LeftButton);
  dialog.StorePreferences(preferences);
  EXPECT_FALSE(preferences.PromptOverwriteOnPublish);

  // Quality 7 matches none of the three radios, so none is checked and 7 is stored back unchanged.
  // Choosing Best stores 2.
  preferences.DefaultConvertionQuality = 7;
  dialog.LoadPreferences(preferences);
  for (const char* name : {"rbCompact", "rbStandard", "rbBest"})
    EXPECT_FALSE(Child<QRadioButton>(dialog, name)->isChecked()) << name;
  dialog.StorePreferences(preferences);
  EXPECT_EQ(preferences.DefaultConvertionQuality, 7);
  QTest::mouseClick(Child(dialog, "rbBest"), Qt::LeftButton);
  dialog.StorePreferences(preferences);
  EXPECT_EQ(preferences.DefaultConvertionQuality, 2);
}

TEST(Preferences, BrowsingSetsTheFolderWithASeparatorAndACancelledBrowserKeepsIt) {
  TestFolders folders;  // the dialog lists the installed languages
  ScriptedInteraction interaction;
  TfrmPreference dialog(&interaction);
  TvpPreferences preferences;
  preferences.VideoArchivePath = QStringLiteral("/old/archive/");
  dialog.LoadPreferences(preferences);
  Show(dialog);
  EXPECT_TRUE(Child<QLineEdit>(dialog, "edVideoArchivePath")->isReadOnly());
  // The chosen archive folder comes back without a separator and is stored with one. The cancelled
  // publish browser (nullopt) keeps the default path.
  interaction.Then(ScriptedInteraction::Reply(QStringLiteral("/new/archive")));
  QTest::mouseClick(Child(dialog, "btnBrowseVideoArchivePath"), Qt::LeftButton);
  EXPECT_EQ(interaction.EventsOf(QStringLiteral("Folder")).first().text,
            u"Please, choose a location of Video Archive:");
  interaction.Then(std::nullopt);
  QTest::mouseClick(Child(dialog, "btnBrowseDefaultPublishPath"), Qt::LeftButton);
  dialog.StorePreferences(preferences);
  EXPECT_EQ(preferences.VideoArchivePath, u"/new/archive/");
  EXPECT_EQ(preferences.DefaultPublishPath, TvpPreferences().DefaultPublishPath);
}

TEST(Preferences, LanguageChoiceIsStoredBesideTheNinePreferencesAndOnlyOnOk) {
  TestFolders folders;
  const QString languages = LanguagesFolder();
  QDir().mkpath(languages);
  // A German language file is copied in so the dialog can list it.
  ASSERT_TRUE(QFile::copy(SourceFolder() + QStringLiteral("data/Files/Languages/de.lng"), languages + QStringLiteral("de.lng")));
  auto registry = OpenUserRegistry();
  // Removes the Software group so no earlier language choice is stored.
  registry->remove(QStringLiteral("Software"));
  // Registers a handler for the next preferences dialog that selects the language by its code and
  // then presses the given button.
  auto choose = [](const char* code, const char* button) {
    WhenShown<TfrmPreference>([code, button](TfrmPreference* d) {
      auto* combo = d->findChild<QComboBox*>(QStringLiteral("cboLanguage"));
      ASSERT_NE(combo, nullptr);
      ASSERT_GE(combo->findData(QString::fromLatin1(code)), 0) << code;
      combo->setCurrentIndex(combo->findData(QString::fromLatin1(code)));
      Click(d, button);
    });
  };
  TvpPreferences preferences;
  choose("de", "btnCancel");
  // With Cancel, Edit returns false and no language is stored. With OK, Edit returns true and
  // stores "de".
  EXPECT_FALSE(TfrmPreference::Edit(preferences, nullptr, nullptr));
  EXPECT_EQ(LoadLanguageChoice(*registry), QString());
  choose("de", "btnOK");
  EXPECT_TRUE(TfrmPreference::Edit(preferences, nullptr, nullptr));
  registry->sync();
  EXPECT_EQ(LoadLanguageChoice(*registry), u"de");
  preferences.SaveToRegistry(*registry, PreferencesKey);  // as the window does at its end
  EXPECT_EQ(LoadLanguageChoice(*registry), u"de");
  // The dialog opens on the stored choice, listed by the language's own name.
  WhenShown<TfrmPreference>([](TfrmPreference* d) {
    EXPECT_EQ(d->findChild<QComboBox*>(QStringLiteral("cboLanguage"))->currentText(), u"Deutsch (German)");
    Click(d, "btnCancel");
  });
  TfrmPreference::Edit(preferences, nullptr, nullptr);
}

TEST(About, ShowsTheProductAndVersion) {
  TfrmAbout about;
  EXPECT_EQ(Child<QLabel>(about, "lblProduct")->text(), u"Brivo Flash Video Player");
  EXPECT_EQ(Child<QLabel>(about, "lblVersion")->text(), u"Version 4.00");
  EXPECT_TRUE(Child<QPushButton>(about, "btnClose")->isDefault());
}

TEST(About, LinksTheInstalledGuideInsteadOfAWebSite) {
  TestFolders folders;
  CopyFolder(SourceFolder() + QStringLiteral("docs/guide/"), Folders().FilesFolder + QStringLiteral("Help/guide/"));
  TfrmAbout about;
  auto* link = Child<QLabel>(about, "lblUserGuide");
  // The guide link must not point to a web address. Activating it opens the installed index.html
  // as a local file, as OpenedUrls records.
  EXPECT_FALSE(link->text().contains(u"http"));
  OpenedUrls opened;
  QMetaObject::invokeMethod(link, "linkActivated", Q_ARG(QString, QStringLiteral("guide")));
  EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(Folders().FilesFolder + QStringLiteral("Help/guide/index.html"))});
}

}  // namespace
