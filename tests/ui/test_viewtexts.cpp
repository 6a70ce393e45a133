// The window's texts and enabling rules, computed without widgets.

#include "app/Localization.h"
#include "model/Player.h"
#include "model/VideoList.h"
#include "ui/ViewTexts.h"

#include <gtest/gtest.h>

using namespace brivo;
using namespace brivo::ui;

// Each case pairs a format with fewer, equal or more arguments than it has specifiers, so that
// placeholders left without an argument and arguments with no placeholder are both covered.
TEST(ViewTexts, FormatValuesFillsKnownPlaceholdersAndNeverReadsPastTheArguments) {
  struct Case {
    QString format;
    QList<QVariant> args;
    QString expected;
  };
  const QList<Case> cases = {
      {"Total %d Videos, %0.1f MB, %d min %d sec", {4, 4.5, 62, 5}, "Total 4 Videos, 4.5 MB, 62 min 5 sec"},
      {"%d%%", {100}, "100%"},
      {"%s x %s", {"a"}, "a x "},                // too few arguments read as empty
      {"%n %x %", {1}, "%n %x %"},                // unknown specifiers stay as they are
      {"%5d|%05d|%.2f", {42, 42, 1.0 / 3}, "   42|00042|0.33"},
      {"%.999999999f", {1.5}, "1.50000000000000000000"},  // precision capped
      {"%0", {}, "%0"},
      {"", {1, 2}, ""},
  };
  // Streaming the format names the failing case, since all cases share one assertion line.
  for (const Case& c : cases) EXPECT_EQ(FormatValues(c.format, c.args), c.expected) << c.format.toStdString();
}

TEST(ViewTexts, TranslatedFormatsAreUsedAndABrokenOneStaysHarmless) {
  // The table holds key=value lines. The summary format is given an unknown %n and more %d than
  // values, so the output shows how a bad translation degrades.
  Localization().SetTable({QStringLiteral("Strings.strProjectSummaryStrFormat=%d Videos %s %n %d:%d %d %d"),
                           QStringLiteral("Strings.strProjectSizeStrPixels=%dpx")});
  TvpVideoList list;
  list.FindOrAdd(1)->Time = 3725;
  // 3725 seconds reads as 62:5. The %n stays literal, and the two last %d have no value left, so
  // they come out empty and leave the two trailing spaces.
  EXPECT_EQ(ProjectSummaryText(&list), u"1 Videos 0 %n 62:5  ");
  TvpSize size;
  size.Width.SizeUnit = size.Height.SizeUnit = TvpWidthHeight::Pixels;
  size.Width.PixelValue = 340;
  size.Height.PixelValue = 280;
  EXPECT_EQ(PlayerSizeText(&size), u"340px x 280px");
  // Localization() is read by the text functions called later, so the table is emptied here so
  // that it does not carry over into other tests.
  Localization().SetTable({});
  // With no table, the built-in unit word "pixels" is used again.
  EXPECT_EQ(PlayerSizeText(&size), u"340pixels x 280pixels");
}

TEST(ViewTexts, CellTextsOfLocalAndRemoteItems) {
  TvpVideoItem item;
  item.Id = 7;
  item.Title = QStringLiteral("Title");
  item.Comment = QStringLiteral("Words");
  item.Url = QStringLiteral("Video/sub\\clip one.flv");
  item.Time = 3725;
  item.Size = 1572864;
  item.AddDate = QDateTime(QDate(2026, 1, 2), QTime(3, 4));
  item.Width = 320;
  item.Height = 240;
  // 1572864 bytes is 1.5 × 1048576, which gives "1.5 MB". The Url mixes '/' and '\\', and only the
  // last part, "clip one.flv", is shown.
  EXPECT_EQ(PlaylistCellTexts(item), (QStringList{"7", "Title", "Words", "01:02:05", "1.5 MB", "clip one.flv",
                                                  "2026-01-02", "320", "240"}));
  item.Url = QStringLiteral("http://host/a/b.flv");
  item.VideoRemote = true;
  // A remote item keeps its whole URL in the playlist, while the archive columns still show only
  // "b.flv".
  EXPECT_EQ(PlaylistCellTexts(item).at(5), u"http://host/a/b.flv");
  EXPECT_EQ(ArchiveCellTexts(item), (QStringList{"Title", "Words", "01:02:05", "1.5 MB", "b.flv", "320", "240"}));
  EXPECT_EQ(PlaylistColumnTitles().size(), 9);
  EXPECT_EQ(ArchiveColumnTitles(), (QStringList{"Title", "Comments", "Length", "Size", "Filename", "Width", "Height"}));
}

TEST(ViewTexts, ArchiveAndEditorStatus) {
  TvpVideoList archive;
  EXPECT_TRUE(ArchiveStatusText(archive).isEmpty());
  archive.FindOrAdd(1)->Time = 3600;
  archive.FindOrAdd(2)->Time = 125;
  archive.Items(0)->Size = 1048576;
  // The time is 3600 + 125 = 3725 s, shown as 1h2m5s. Only the first item has a size, so the total
  // is 1.0MB.
  EXPECT_EQ(ArchiveStatusText(archive), u"Total 2 videos of 1.0MB for 1h2m5s in Archive");
  EXPECT_EQ(EditorStatusText(true, 2), u"2 items selected");
  EXPECT_TRUE(EditorStatusText(true, 0).isEmpty());
  EXPECT_TRUE(EditorStatusText(false, 3).isEmpty());
}

TEST(ViewTexts, ArchiveCommandsFollowTheArchivePageAndItsSelection) {
  TActionContext c;
  c.editorPage = false;
  c.archiveSelected = 1;
  TActionStates s = ComputeActionStates(c);
  EXPECT_TRUE(s.ArchiveAdd && s.ArchiveEdit && s.ArchiveDelete);
  EXPECT_FALSE(s.ArchiveAddToProject);  // needs a project
  c.projectOpen = true;
  EXPECT_TRUE(ComputeActionStates(c).ArchiveAddToProject);
  // AddItem needs editorPage, which is false here, even though a project is open.
  EXPECT_FALSE(ComputeActionStates(c).AddItem);  // the editor page is not showing
  c.archiveSelected = 0;
  s = ComputeActionStates(c);
  EXPECT_FALSE(s.ArchiveEdit || s.ArchiveDelete || s.ArchiveAddToProject);
  c.recentCount = 1;
  EXPECT_TRUE(ComputeActionStates(c).FileOpenRecent);
}
