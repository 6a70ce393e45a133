#pragma once

#include "media/VideoOptions.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace brivo {

// The transcoding component: a list of tasks (one input file and one output file each, with
// their option records) run over libavformat/libavcodec/libavfilter/libswscale/libswresample.
// Each task demuxes, decodes, filters (scale, frame rate, flips, rotation, time stamps, sample
// rate and channels), encodes and muxes, with the options' FFmpeg meanings.
class TTranscoder {
 public:
  TTranscoder();
  // Stops running tasks and waits for their threads.
  ~TTranscoder();
  TTranscoder(const TTranscoder&) = delete;
  TTranscoder& operator=(const TTranscoder&) = delete;

  // The task index, or -1 with the reason in *error.
  int AddTask(const QString& inputFile, const TInputOptions& options, QString* error);
  bool SetTaskOutput(int index, const QString& outputFile, const TOutputOptions& options, QString* error);
  void RemoveTask(int index);
  int TaskCount() const;

  // Runs every queued task: at most `threads` at once, each on a worker thread; with 0 one
  // after another on the calling thread, returning when all have ended.
  void Start(int threads);
  // Running tasks end at their next packet (or blocking read); queued ones do not start.
  void Stop();
  bool Running() const;

  // Between progress notices, in milliseconds; never below 100.
  void SetProgressInterval(int milliseconds);
  int ProgressInterval() const;
  void SetLowPriority(bool low);

  // Progress: called on a worker thread, at most once per interval per task.
  std::function<void(int index, int64_t current, int64_t total)> OnProgress;
  // Termination: called on a worker thread (or the calling thread with 0 threads), one notice
  // at a time, the tasks' notices first and then (index -1) once all have ended. A failed or
  // stopped task has already removed its partial output file.
  std::function<void(int index, bool finished, bool failed, const QString& message)> OnTerminate;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// Routes the libraries' messages into the failure texts instead of the terminal. Called once
// by EnsureMediaLibraries.
void InstallMediaLog();
// The libraries' latest error message on the calling thread (empty after a clear): it names a
// cause that an error code alone does not ("moov atom not found").
QString MediaLogLine();
void ClearMediaLogLine();

// Runs one conversion on the calling thread; empty on success, else the reason. `stop` is
// polled between packets and from blocking reads. `progress` receives the output time and
// total duration in microseconds.
QString TranscodeFile(const QString& inputFile, const TInputOptions& input, const QString& outputFile,
                      const TOutputOptions& output, const std::atomic<bool>* stop,
                      const std::function<void(int64_t current, int64_t total)>& progress);

}  // namespace brivo
