// Load + save of a 10 000-item playlist (videoplayer.xml) against a bare pugixml parse of the
// same file. Prints both times and their ratio.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIVO_BENCH=ON \
//         -DBRIVO_GUI=OFF -DBRIVO_TESTS=OFF && ninja -C build-bench bench_playlist
//   build-bench/bin/bench_playlist [items] [rounds]

#include "model/Project.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <pugixml.hpp>
#include <vector>

using namespace brivo;

namespace {

template <typename F>
double BestMilliseconds(int rounds, F f) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer timer;
    timer.start();
    f();
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  return *std::min_element(times.begin(), times.end());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int items = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
  const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 7;

  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  const QString path = dir.path() + QStringLiteral("/videoplayer.xml");
  const QString out = dir.path() + QStringLiteral("/saved.xml");
  {
    TvpProject project;
    for (int i = 1; i <= items; ++i) {
      TvpVideoItem* v = project.Videos.FindOrAdd(i);
      v->Title = QStringLiteral("Video number %1 – Grüße").arg(i);
      v->Comment = QStringLiteral("A comment that says a little about video %1,\non two lines.").arg(i);
      v->Url = QStringLiteral("Video/clip_%1.flv").arg(i);
      v->Thumbs = QStringLiteral("Video/clip_%1.jpg").arg(i);
      v->Time = 60 + i % 600;
      v->Size = 1000000 + i;
      v->AddDate = QDateTime(QDate(2013, 5, 7), QTime(0, 0));
      v->VideoFrameRate = 25;
      v->VideoBitRate = 800;
      v->AudioSampleRate = 44100;
      v->AudioBitRate = 128;
      v->Width = 640;
      v->Height = 480;
    }
    project.SaveToFile(path);
  }
  QFile file(path);
  const qint64 bytes = file.size();

  // The baseline reads the file and builds pugixml's tree, as our loader does before it
  // walks the tree.
  const double parse = BestMilliseconds(rounds, [&] {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray data = f.readAll();
    pugi::xml_document doc;
    if (!doc.load_buffer(data.constData(), size_t(data.size()))) std::abort();
  });
  int loaded = 0;
  const double loadSave = BestMilliseconds(rounds, [&] {
    TvpProject project;
    project.LoadFromFile(path);
    project.SaveToFile(out);
    loaded = project.Videos.Count();
  });
  const double load = BestMilliseconds(rounds, [&] {
    TvpProject project;
    project.LoadFromFile(path);
  });
  if (loaded != items) return 1;
  std::printf("playlist of %d items, %.1f MiB, best of %d rounds\n", items, double(bytes) / 1048576.0, rounds);
  std::printf("  bare pugixml parse:   %8.1f ms\n", parse);
  std::printf("  TvpProject load:      %8.1f ms  (%.1fx the bare parse)\n", load, load / parse);
  std::printf("  TvpProject load+save: %8.1f ms\n", loadSave);
  std::printf("ratio load+save / bare parse: %.1f\n", loadSave / parse);
  return 0;
}
