// Video lists: loading order and merging rules, look-ups, copying, and the archive file.

#include "ModelTestSupport.h"
#include "core/Error.h"
#include "model/VideoList.h"

using namespace brivo;
using namespace brivo::test;

namespace {

// Wraps the given Video elements in the declaration, the VideoArchive root and the Videos element,
// so each case only has to spell out its videos.
QByteArray Archive(const QByteArray& videos) {
  return "<?xml version=\"1.0\"?>\n<VideoArchive><Videos>" + videos + "</Videos></VideoArchive>";
}

// A null id leaves out the Id element altogether, which is not the same as an empty id giving
// <Id></Id>. The title goes in a CDATA section, so case texts need no escaping.
QByteArray Video(const QByteArray& id, const QByteArray& title) {
  return "<Video>" + (id.isNull() ? QByteArray() : "<Id>" + id + "</Id>") + "<Title><![CDATA[" + title +
         "]]></Title></Video>";
}

// Collects titles in list order. It also asserts that the ids run 1, 2, 3, …, so every loading
// case checks the renumbering as well as the order.
QStringList Titles(const TvpVideoList& list) {
  QStringList titles;
  for (int i = 0; i < list.Count(); ++i) {
    titles << list.Items(i)->Title;
    EXPECT_EQ(list.Items(i)->Id, i + 1);
  }
  return titles;
}

// Id 42 is filled with "stale" first, so each case also shows that loading replaces the earlier
// list rather than adding to it.
TvpVideoList Load(const QByteArray& xml) {
  TvpVideoArchive archive;
  archive.Videos.FindOrAdd(42)->Title = QStringLiteral("stale");
  archive.LoadFromBytes(xml, QStringLiteral("VideoArchive.xml"));
  return archive.Videos;
}

}  // namespace

TEST(VideoList, LoadingOrdersByIdMergesDuplicatesAndRenumbers) {
  struct Case {
    const char* what;
    QByteArray videos;
    QStringList titles;
  } cases[] = {
      {"ids 5, 2, 9", Video("5", "five") + Video("2", "two") + Video("9", "nine"),
       {"two", "five", "nine"}},
      {"duplicate id 3: the later values in the earlier place",
       Video("3", "three") + Video("1", "one") + Video("3", "three again") + Video("4", "four"),
       {"one", "three again", "four"}},
      {"missing and unreadable ids sort first",
       Video("2", "two") + Video({}, "none") + Video("x", "bad") + Video("-1", "minus"),
       {"minus", "bad", "two"}},  // "none" and "bad" both count as 0: merged, later wins
      {"comments, whitespace and other elements between videos",
       "\n\t<!-- c -->" + Video("2", "two") + "\n  <Other><Id>1</Id></Other>" + Video("1", "one") + "<?pi x?>",
       {"one", "two"}},
      {"empty Videos", "", {}},
  };
  // Worked example: ids 5, 2, 9 sort to 2, 5, 9 and are renumbered 1, 2, 3. In the duplicate case,
  // id 3 keeps its sorted place between 1 and 4 but holds "three again". In the missing-id case,
  // -1 sorts before the merged 0, and the <Other> element with its own Id is not read as a video.
  for (const Case& c : cases) EXPECT_EQ(Titles(Load(Archive(c.videos))), c.titles) << c.what;

  // No Videos element at all: the list is cleared all the same.
  EXPECT_EQ(Load("<VideoArchive/>").Count(), 0);
}

TEST(VideoList, MergedItemsTakeEveryFieldOfTheLaterElement) {
  const TvpVideoList list = Load(Archive(
      "<Video><Id>3</Id><Title>a</Title><Time>10</Time><Size>100</Size></Video>"
      "<Video><Id>3</Id><Title>b</Title><Comment>c</Comment></Video>"));
  // ASSERT rather than EXPECT, because the checks below dereference the first item.
  ASSERT_EQ(list.Count(), 1);
  // The later element is read into a fresh item, so fields it lacks are empty, not kept.
  EXPECT_EQ(list.Items(0)->Title, u"b");
  EXPECT_EQ(list.Items(0)->Comment, u"c");
  // The first element's Time 10 and Size 100 are gone, because the second element has no Time or
  // Size.
  EXPECT_EQ(list.Items(0)->Time, 0);
  EXPECT_EQ(list.Items(0)->Size, 0);
}

TEST(VideoList, LookUpsDeleteAndTotals) {
  TvpVideoList list;
  TvpVideoItem* a = list.FindOrAdd(1);
  a->Url = QStringLiteral("Video/clip.flv");
  a->Time = 30;
  a->Size = qint64(3) << 30;  // 3 GiB: sizes do not wrap
  TvpVideoItem* b = list.FindOrAdd(2);
  b->Time = 12;
  b->Size = 5;
  // Asking again for an id that exists returns the same item and adds nothing.
  EXPECT_EQ(list.FindOrAdd(1), a);
  EXPECT_EQ(list.FindByUrl(QStringLiteral("Video/clip.flv")), a);
  EXPECT_EQ(list.FindByUrl(QStringLiteral("VIDEO/CLIP.FLV")), nullptr);  // another file here
  EXPECT_EQ(list.FindByUrl(QStringLiteral("Video/other.flv")), nullptr);
  EXPECT_EQ(list.FindById(2), b);
  // An id that is not in the list gives -1.
  EXPECT_EQ(list.IndexOfId(7), -1);
  // TotalTime sums every item's Time: 30 + 12 = 42.
  EXPECT_EQ(list.TotalTime(), 42);
  EXPECT_EQ(list.TotalSize(), (qint64(3) << 30) + 5);
  // Delete takes an index, not an id. Index 2 and index -1 are both out of range for two items and
  // are ignored, so the count stays at 2.
  list.Delete(2);
  list.Delete(-1);
  EXPECT_EQ(list.Count(), 2);
  // Index 0 removes the first item, the one with the URL.
  list.Delete(0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->Id, 2);  // others keep their id until renumbered
  list.Renumber();
  EXPECT_EQ(list.Items(0)->Id, 1);
  // An index past the end gives nullptr rather than failing.
  EXPECT_EQ(list.Items(5), nullptr);
}

TEST(VideoList, AssignKeepsSourceIdsBetweenListsAndTargetIdBetweenItems) {
  TvpVideoList source;
  source.FindOrAdd(7)->Title = QStringLiteral("seven");
  source.FindOrAdd(3)->Title = QStringLiteral("three");
  TvpVideoList target;
  target.FindOrAdd(1)->Title = QStringLiteral("old");
  // Assign drops the target's "old" item and copies the source items in source order. Ids 7 and 3
  // stay as they are: the items are neither sorted nor renumbered.
  target.Assign(&source);
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(target.Items(0)->Id, 7);
  EXPECT_EQ(target.Items(1)->Id, 3);
  EXPECT_EQ(target.Items(1)->Title, u"three");
  // Changing the source afterwards leaves the target alone, so the target holds its own items.
  source.Items(0)->Title = QStringLiteral("changed");
  EXPECT_EQ(target.Items(0)->Title, u"seven");

  TvpVideoItem item;
  item.Id = 9;
  // Assigning one item to another copies the fields but keeps the receiving item's Id of 9.
  item.Assign(source.Items(1));
  EXPECT_EQ(item.Id, 9);
  EXPECT_EQ(item.Title, u"three");
}

TEST(VideoList, ArchiveFileFormatAndRoundTrip) {
  TvpVideoArchive archive;
  TvpVideoItem* local = archive.Videos.FindOrAdd(1);
  // A title containing "]]>" checks that the writer splits it across two CDATA sections, so the
  // marker cannot end the section early.
  local->Title = QStringLiteral("Clip ]]> one");
  local->Comment = QStringLiteral("two\nlines");
  // The backslash is written as a forward slash, as the check on the reloaded Url shows.
  local->Url = QStringLiteral("sub\\clip.flv");
  local->Thumbs = QStringLiteral("sub/clip.jpg");
  local->Time = 61;
  // A size past the 32-bit range checks that 64-bit sizes are written and read in full.
  local->Size = 5000000000LL;
  // The file keeps only the date, so this item reads back with a time of midnight.
  local->AddDate = QDateTime(QDate(2013, 5, 7), QTime(14, 30));
  local->VideoFrameRate = 25;
  local->VideoBitRate = 800;
  local->AudioSampleRate = 44100;
  local->AudioBitRate = 128;
  local->Width = 640;
  local->Height = 480;
  TvpVideoItem* remote = archive.Videos.FindOrAdd(2);
  remote->Url = QStringLiteral("http://example.com/videos/a.flv?x=1&y=2");
  remote->VideoRemote = true;

  const QByteArray bytes = archive.SaveToBytes();
  // Saved layout: CR LF line ends, one tab per level of depth, and a generated comment after the
  // declaration.
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\"?>\r\n<!-- Generated by Brivo Flash Video Player 4.00 -->\r\n"
                               "<VideoArchive>\r\n\t<Videos>\r\n\t\t<Video>\r\n\t\t\t<Id>1</Id>\r\n"
                               "\t\t\t<Title>\r\n\t\t\t\t<![CDATA[Clip ]]]]><![CDATA[> one]]>\r\n\t\t\t</Title>\r\n"))
      << bytes.left(300).constData();
  EXPECT_TRUE(bytes.contains("\t\t\t<AddDate>2013-05-07</AddDate>\r\n"));
  EXPECT_TRUE(bytes.contains("<![CDATA[sub/clip.flv]]>"));
  // A true VideoRemote is written as "Yes" and is the last field of its Video element.
  EXPECT_TRUE(bytes.contains("\t\t\t<VideoRemote>Yes</VideoRemote>\r\n\t\t</Video>\r\n\t</Videos>\r\n</VideoArchive>\r\n"));

  TempDir dir;
  // The round trip goes through a real file, so SaveToFile and LoadFromFile are covered as well as
  // the byte methods.
  archive.SaveToFile(dir.Path() + QStringLiteral("VideoArchive.xml"));
  TvpVideoArchive back;
  back.LoadFromFile(dir.Path() + QStringLiteral("VideoArchive.xml"));
  ASSERT_EQ(back.Videos.Count(), 2);
  const TvpVideoItem& l = *back.Videos.Items(0);
  EXPECT_EQ(l.Title, local->Title);
  EXPECT_EQ(l.Comment, local->Comment);
  EXPECT_EQ(l.Url, u"sub/clip.flv");
  EXPECT_EQ(l.Size, 5000000000LL);
  EXPECT_EQ(l.AddDate, QDateTime(QDate(2013, 5, 7), QTime(0, 0)));
  EXPECT_EQ(l.AudioSampleRate, 44100);
  EXPECT_EQ(l.Height, 480);
  // The remote item is compared as a whole, so its URL with '?' and '&' must come back unchanged.
  EXPECT_EQ(*back.Videos.Items(1), *remote);
  // A second save of what was read writes the same bytes (remote addresses unchanged).
  EXPECT_EQ(back.SaveToBytes(), bytes);
}

TEST(VideoList, ForeignOrBrokenArchivesLeaveTheListAlone) {
  TvpVideoArchive archive;
  archive.Videos.FindOrAdd(1)->Title = QStringLiteral("kept");
  // A document whose root is not VideoArchive is ignored without throwing, and the list keeps its
  // item.
  archive.LoadFromBytes("<VideoPlayer><Videos>" + Video("1", "x") + "</Videos></VideoPlayer>", QStringLiteral("a"));
  ASSERT_EQ(archive.Videos.Count(), 1);
  EXPECT_EQ(archive.Videos.Items(0)->Title, u"kept");
  // Cutting three bytes off the closing tag makes the XML malformed, so this load throws Error.
  EXPECT_THROW(archive.LoadFromBytes(Archive(Video("1", "x")).chopped(3), QStringLiteral("a")), Error);
  EXPECT_THROW(archive.LoadFromFile(QStringLiteral("/nonexistent/VideoArchive.xml")), Error);
  // Neither of the failed loads changed the list.
  EXPECT_EQ(archive.Videos.Items(0)->Title, u"kept");
}
