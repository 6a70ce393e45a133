#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

class QAudioSink;
class QIODevice;

namespace brivo::ui {

// The small player of the side panel: plays one video file (or web address) at 160 x 120,
// decoding with the FFmpeg libraries; sound goes through Qt Multimedia when an audio device is
// there, and the video plays silently otherwise. A click toggles play and pause.
//
// It holds the file open while a video is loaded: every operation that deletes, replaces or
// renames a video file calls StopVideo first.
class TPreviewMiniPlayer : public QWidget {
  Q_OBJECT
 public:
  static constexpr int PlayerWidth = 160;
  static constexpr int PlayerHeight = 120;

  explicit TPreviewMiniPlayer(QWidget* parent = nullptr);
  ~TPreviewMiniPlayer() override;

  // Shows the first picture of the video, paused; width and height are the item's frame size
  // (0 takes the stream's own). A file that cannot be opened leaves the player empty.
  void LoadVideo(const QString& videoPath, int width, int height);
  // Empties the player and releases the file.
  void StopVideo();

  // The picture the player shows now, at the widget's size, for thumbnail capture. Null when
  // nothing is loaded.
  QImage CurrentPicture() const;

  bool IsLoaded() const { return bool(m_decoder); }
  bool IsPlaying() const { return m_playing; }
  bool HasSound() const { return m_sink != nullptr; }
  // Sound handed to the audio device since the player was made.
  qint64 SoundBytesWritten() const { return m_soundWritten; }
  void Play();
  void Pause();
  void TogglePlay() { m_playing ? Pause() : Play(); }

  QString VideoPath() const { return m_videoPath; }
  int VideoWidth() const { return m_videoWidth; }
  int VideoHeight() const { return m_videoHeight; }
  // Seconds into the video of the picture shown.
  double Position() const { return m_shownPts; }

 signals:
  void PlayingChanged(bool playing);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  class Decoder;
  bool OpenDecoder();
  void Tick();
  void FeedAudio();
  void StartSound();
  void StopSound();
  void PaintPicture(QPainter& painter) const;

  std::unique_ptr<Decoder> m_decoder;
  QString m_videoPath;
  int m_videoWidth = 0, m_videoHeight = 0;
  QImage m_shown;          // the picture on screen, already at its box size
  double m_shownPts = 0;
  QImage m_next;           // decoded, waiting for its time
  double m_nextPts = 0;
  bool m_hasNext = false;
  bool m_atEnd = false;
  bool m_playing = false;
  double m_startPts = 0;   // video time at which the clock was started
  QElapsedTimer m_clock;
  QTimer m_timer;
  std::unique_ptr<QAudioSink> m_sink;
  QIODevice* m_audioOut = nullptr;
  qint64 m_soundWritten = 0;
};

}  // namespace brivo::ui
