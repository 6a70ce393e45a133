/*
 * Holds playlists of video items and reads and writes them as XML. TvpVideoItem maps each field to
 * one child element. TvpVideoList owns its items, uses list order as playback order, and uses Id
 * for lookup, merging on load and sorting. LoadFromXml gathers the Video elements, merges those
 * with the same Id, then sorts and renumbers them to 1..n. TvpVideoArchive wraps one list under a
 * VideoArchive root.
 */
#include "model/VideoList.h"

#include "core/Helpers.h"
#include "model/XmlValues.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace brivo {

namespace {
// Turns a Latin-1 element name into the QString the XML writer takes.
inline QString N(const char* name) { return QString::fromLatin1(name); }
}  // namespace

// An item read without an AddDate element keeps ZeroDate().
TvpVideoItem::TvpVideoItem() : AddDate(ZeroDate()) {}

void TvpVideoItem::Assign(const TvpVideoItem* source) {
  if (!source || source == this) return;
  // The Id is saved and restored around the default copy, so a merged item keeps the target's id.
  const int id = Id;
  *this = *source;
  Id = id;
}

void TvpVideoItem::LoadFromXml(const pugi::xml_node& e) {
  if (!e) return;
  ReadXmlInteger(e.child("Id"), Id);
  ReadXmlText(e.child("Title"), Title);
  ReadXmlText(e.child("Comment"), Comment);
  // Path conversion runs only when the element was read, so an absent Url is not converted.
  if (ReadXmlText(e.child("Url"), Url)) Url = ToLocalPath(Url);
  if (ReadXmlText(e.child("Thumbs"), Thumbs)) Thumbs = ToLocalPath(Thumbs);
  ReadXmlInteger(e.child("Time"), Time);
  ReadXmlInteger(e.child("Size"), Size);
  ReadXmlDate(e.child("AddDate"), AddDate);
  ReadXmlInteger(e.child("VideoFrameRate"), VideoFrameRate);
  ReadXmlInteger(e.child("VideoBitRate"), VideoBitRate);
  ReadXmlInteger(e.child("AudioSampleRate"), AudioSampleRate);
  ReadXmlInteger(e.child("AudioBitRate"), AudioBitRate);
  ReadXmlInteger(e.child("Width"), Width);
  ReadXmlInteger(e.child("Height"), Height);
  ReadXmlYesNo(e.child("VideoRemote"), VideoRemote);
}

void TvpVideoItem::SaveToXml(XmlElement& e) const {
  WriteXmlInteger(&e, N("Id"), Id);
  WriteXmlCData(&e, N("Title"), Title);
  WriteXmlCData(&e, N("Comment"), Comment);
  // Paths pass through ToStoredPath on save and ToLocalPath on load.
  WriteXmlCData(&e, N("Url"), ToStoredPath(Url));
  WriteXmlCData(&e, N("Thumbs"), ToStoredPath(Thumbs));
  WriteXmlInteger(&e, N("Time"), Time);
  WriteXmlInteger(&e, N("Size"), Size);
  WriteXmlDate(&e, N("AddDate"), AddDate);
  WriteXmlInteger(&e, N("VideoFrameRate"), VideoFrameRate);
  WriteXmlInteger(&e, N("VideoBitRate"), VideoBitRate);
  WriteXmlInteger(&e, N("AudioSampleRate"), AudioSampleRate);
  WriteXmlInteger(&e, N("AudioBitRate"), AudioBitRate);
  WriteXmlInteger(&e, N("Width"), Width);
  WriteXmlInteger(&e, N("Height"), Height);
  WriteXmlYesNo(&e, N("VideoRemote"), VideoRemote);
}

TvpVideoItem* TvpVideoList::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_items[size_t(index)].get();
}

TvpVideoItem* TvpVideoList::FindOrAdd(int id) {
  // An existing id returns that item unchanged. Otherwise a new item with this id is appended, not
  // inserted by id.
  if (TvpVideoItem* item = FindById(id)) return item;
  auto item = std::make_unique<TvpVideoItem>();
  item->Id = id;
  m_items.push_back(std::move(item));
  return m_items.back().get();
}

int TvpVideoList::IndexOfId(int id) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->Id == id) return int(i);
  return -1;
}

TvpVideoItem* TvpVideoList::FindById(int id) const { return Items(IndexOfId(id)); }

TvpVideoItem* TvpVideoList::FindByUrl(const QString& path) const {
  // Returns the first match in list order.
  for (const auto& item : m_items)
    if (SamePath(item->Url, path)) return item.get();
  return nullptr;
}

void TvpVideoList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // The ids keep a gap until Renumber. For example, ids 1,2,3 with index 1 deleted become 1,3.
  m_items.erase(m_items.begin() + index);
}

void TvpVideoList::SortById() {
  // The sort is stable, so items with equal ids keep their relative order.
  std::stable_sort(m_items.begin(), m_items.end(),
                   [](const auto& a, const auto& b) { return a->Id < b->Id; });
}

void TvpVideoList::Renumber() {
  // Ids follow list position: three items become 1, 2, 3, whatever they held.
  for (size_t i = 0; i < m_items.size(); ++i) m_items[i]->Id = int(i + 1);
}

qint64 TvpVideoList::TotalTime() const {
  qint64 total = 0;
  // Summed in 64 bits, so many int durations cannot overflow the total.
  for (const auto& item : m_items) total += item->Time;
  return total;
}

qint64 TvpVideoList::TotalSize() const {
  qint64 total = 0;
  for (const auto& item : m_items) total += item->Size;
  return total;
}

void TvpVideoList::Assign(const TvpVideoList* source) {
  if (!source || source == this) return;
  Clear();
  for (const auto& item : source->m_items) FindOrAdd(item->Id)->Assign(item.get());
}

void TvpVideoList::LoadFromXml(const pugi::xml_node& parent) {
  // Cleared even when there is no Videos element, which gives an empty list.
  Clear();
  const pugi::xml_node videos = parent.child("Videos");
  if (!videos) return;
  // Same result as FindOrAdd per element, without its linear search: large archives load in
  // linear time.
  QHash<int, size_t> byId;
  for (pugi::xml_node child = videos.first_child(); child; child = child.next_sibling()) {
    // Text, comments and other elements among the children are skipped.
    if (child.type() != pugi::node_element || std::strcmp(child.name(), "Video") != 0) continue;
    auto item = std::make_unique<TvpVideoItem>();
    item->LoadFromXml(child);
    const auto found = byId.constFind(item->Id);
    if (found != byId.constEnd()) {
      // A later Video with a known Id overwrites the earlier item's fields in the earlier place.
      // For example, ids 5,2,5 give [5 with the second values, 2], which sorts to [2,5] and
      // renumbers to [1,2].
      m_items[found.value()]->Assign(item.get());
    } else {
      byId.insert(item->Id, m_items.size());
      m_items.push_back(std::move(item));
    }
  }
  SortById();
  Renumber();
}

void TvpVideoList::SaveToXml(XmlElement& parent) const {
  XmlElement& videos = parent.AddElement(N("Videos"));
  // One Video element per item, in list order.
  for (const auto& item : m_items) item->SaveToXml(videos.AddElement(N("Video")));
}

bool TvpVideoList::operator==(const TvpVideoList& other) const {
  // The four-iterator form makes lists of different lengths unequal. Items are compared by value
  // through the defaulted operator==, not by pointer.
  return std::equal(m_items.begin(), m_items.end(), other.m_items.begin(), other.m_items.end(),
                    [](const auto& a, const auto& b) { return *a == *b; });
}

void TvpVideoArchive::LoadFromFile(const QString& path) {
  pugi::xml_document document;
  LoadXmlDocument(document, path);
  const pugi::xml_node root = document.child("VideoArchive");
  // A root other than VideoArchive leaves Videos as it was.
  if (root) Videos.LoadFromXml(root);
}

void TvpVideoArchive::LoadFromBytes(const QByteArray& bytes, const QString& path) {
  pugi::xml_document document;
  ParseXmlDocument(document, bytes, path);
  const pugi::xml_node root = document.child("VideoArchive");
  if (root) Videos.LoadFromXml(root);
}

QByteArray TvpVideoArchive::SaveToBytes() const {
  XmlDocument document(XmlDeclarationPlain, N("VideoArchive"));
  Videos.SaveToXml(document.Root());
  return document.Serialize();
}

void TvpVideoArchive::SaveToFile(const QString& path) const {
  XmlDocument document(XmlDeclarationPlain, N("VideoArchive"));
  Videos.SaveToXml(document.Root());
  // Builds the same document as SaveToBytes but writes it through the document's own SaveToFile.
  document.SaveToFile(path);
}

}  // namespace brivo
