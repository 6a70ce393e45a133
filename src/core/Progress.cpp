/*
 * Brackets a long operation with Begin and End on its progress, and maps a step's fraction onto a
 * stretch of the bar.
 */
#include "core/Progress.h"

#include <algorithm>
#include <cmath>

namespace brivo {

ProgressSession::ProgressSession(Progress& progress, const QString& caption, const QString& text)
    : m_progress(progress) {
  m_progress.Begin(caption, text);
  m_progress.SetPosition(0);
  m_progress.ProcessEvents();
}

ProgressSession::~ProgressSession() {
  m_progress.End();
  m_progress.ProcessEvents();
}

int ScaledPosition(double fraction, int start, int end) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  // Clamping keeps the result between start and end; e.g. 0.25 of 20..60 gives 20 + lround(10) =
  // 30.
  return start + static_cast<int>(std::lround(fraction * (end - start)));
}

}  // namespace brivo
