#pragma once

#include "model/XmlWriter.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace brivo {

// One video of a playlist, the archive or the common videos. Url and Thumbs of a local item
// are relative to the list's folder (the working folder, the archive folder, Files/Common/).
class TvpVideoItem {
 public:
  TvpVideoItem();
  int Id = 0;
  QString Title;
  QString Comment;
  QString Url;
  QString Thumbs;
  int Time = 0;      // seconds
  qint64 Size = 0;   // bytes; 64-bit, videos pass 2 GiB
  QDateTime AddDate; // only the date is stored
  int VideoFrameRate = 0;
  int VideoBitRate = 0;
  int AudioSampleRate = 0;
  int AudioBitRate = 0;
  int Width = 0;
  int Height = 0;
  bool VideoRemote = false;

  // Copies every field except Id.
  void Assign(const TvpVideoItem* source);
  // element: the Video element itself.
  void LoadFromXml(const pugi::xml_node& element);
  void SaveToXml(XmlElement& element) const;
  bool operator==(const TvpVideoItem&) const = default;
};

// An ordered list that owns its items; list position is playback order. After every load
// the ids are 1..n. Append with FindOrAdd(Count() + 1); remove with Delete + Renumber; reorder
// by giving each item the Id of its new position and calling SortById.
class TvpVideoList {
 public:
  TvpVideoList() = default;
  TvpVideoList(const TvpVideoList& other) { Assign(&other); }
  TvpVideoList& operator=(const TvpVideoList& other) {
    if (this != &other) Assign(&other);
    return *this;
  }

  int Count() const { return int(m_items.size()); }
  TvpVideoItem* Items(int index) const;  // nullptr outside the list
  TvpVideoItem* FindOrAdd(int id);
  int IndexOfId(int id) const;
  TvpVideoItem* FindById(int id) const;
  // Compared as the file system compares names (SamePath).
  TvpVideoItem* FindByUrl(const QString& path) const;
  void Delete(int index);  // other items keep their Id
  void Clear() { m_items.clear(); }
  void SortById();
  void Renumber();
  qint64 TotalTime() const;
  qint64 TotalSize() const;
  // Clears, then FindOrAdd + Assign for each source item: the source's ids are kept.
  void Assign(const TvpVideoList* source);
  // parent: the document root. Clears first; reads the first Videos element, merges
  // duplicate ids (the later values in the earlier place), sorts by Id and renumbers.
  void LoadFromXml(const pugi::xml_node& parent);
  void SaveToXml(XmlElement& parent) const;

  bool operator==(const TvpVideoList& other) const;

 private:
  std::vector<std::unique_ptr<TvpVideoItem>> m_items;
};

// The per-user video archive (VideoArchive.xml) and the common videos (CommonVideos.xml).
class TvpVideoArchive {
 public:
  TvpVideoList Videos;

  // Throws Error when the file is missing or not well-formed (the list stays as it was). A
  // root other than VideoArchive leaves the list as it was.
  void LoadFromFile(const QString& path);
  void LoadFromBytes(const QByteArray& bytes, const QString& path);
  // Replaces the file atomically; throws Error.
  void SaveToFile(const QString& path) const;
  QByteArray SaveToBytes() const;
};

}  // namespace brivo
