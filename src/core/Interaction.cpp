/*
 * Replays queued replies in order to every question and records each question and each notice, in
 * order, in m_events. Every question goes through Next, and As or AsPath then checks that the
 * reply has the type the question needs. TCollisionAnswers keeps an "all" answer across items and
 * asks the interaction again only while none stands.
 */
#include "core/Interaction.h"

#include <stdexcept>

namespace brivo {

// Returns copies of the matching events in the order they were recorded.
QList<ScriptedInteraction::Event> ScriptedInteraction::EventsOf(const QString& kind) const {
  QList<Event> result;
  for (const Event& e : m_events)
    if (e.kind == kind) result << e;
  return result;
}

// The question is recorded before it is answered, so even one that throws shows in Events().
// Queued replies are used first in, first out. The fallback is never used up and answers every
// later question.
ScriptedInteraction::Reply ScriptedInteraction::Next(const QString& kind, const QString& text) {
  m_events.append({kind, text});
  if (!m_replies.isEmpty()) return m_replies.takeFirst();
  if (m_fallback) return *m_fallback;
  throw std::logic_error(QStringLiteral("unexpected question (%1): %2").arg(kind, text).toStdString());
}

namespace {
template <typename T>
T As(const ScriptedInteraction::Reply& reply, const QString& kind) {
  // The reply must hold exactly the needed type: a queued bool given to AskYesNoCancel throws
  // instead of being converted.
  if (const T* value = std::get_if<T>(&reply)) return *value;
  throw std::logic_error(("scripted reply of the wrong kind for " + kind).toStdString());
}

std::optional<QString> AsPath(const ScriptedInteraction::Reply& reply, const QString& kind) {
  // A queued nullopt stands for a cancelled chooser; any other reply must be a QString.
  if (std::holds_alternative<std::nullopt_t>(reply)) return std::nullopt;
  return As<QString>(reply, kind);
}
}  // namespace

bool ScriptedInteraction::AskYesNo(const QString& text) {
  return As<bool>(Next(QStringLiteral("YesNo"), text), QStringLiteral("YesNo"));
}

Answer ScriptedInteraction::AskYesNoCancel(const QString& text) {
  return As<Answer>(Next(QStringLiteral("YesNoCancel"), text), QStringLiteral("YesNoCancel"));
}

bool ScriptedInteraction::AskOkCancel(const QString& text) {
  return As<bool>(Next(QStringLiteral("OkCancel"), text), QStringLiteral("OkCancel"));
}

// Notices are only recorded and use up no queued reply.
void ScriptedInteraction::ShowInformation(const QString& text) {
  m_events.append({QStringLiteral("Information"), text});
}
void ScriptedInteraction::ShowWarning(const QString& text) {
  m_events.append({QStringLiteral("Warning"), text});
}
void ScriptedInteraction::ShowError(const QString& text) {
  m_events.append({QStringLiteral("Error"), text});
}

CollisionChoice ScriptedInteraction::AskItemCollision(const QString& text) {
  return As<CollisionChoice>(Next(QStringLiteral("Collision"), text), QStringLiteral("Collision"));
}

std::optional<QString> ScriptedInteraction::ChooseOpenFile(const QString& title, const QString&,
                                                           const QString&) {
  // Only the title is recorded; the folder and filter arguments are ignored.
  return AsPath(Next(QStringLiteral("OpenFile"), title), QStringLiteral("OpenFile"));
}

QStringList ScriptedInteraction::ChooseOpenFiles(const QString& title, const QString&,
                                                 const QString&) {
  const Reply reply = Next(QStringLiteral("OpenFiles"), title);
  if (std::holds_alternative<std::nullopt_t>(reply)) return {};
  return As<QStringList>(reply, QStringLiteral("OpenFiles"));
}

std::optional<QString> ScriptedInteraction::ChooseSaveFile(const QString& title, const QString&,
                                                           const QString&, const QString&) {
  return AsPath(Next(QStringLiteral("SaveFile"), title), QStringLiteral("SaveFile"));
}

std::optional<QString> ScriptedInteraction::ChooseFolder(const QString& title, const QString&) {
  return AsPath(Next(QStringLiteral("Folder"), title), QStringLiteral("Folder"));
}

bool TCollisionAnswers::Ask(Interaction& interaction, const QString& text) {
  // A single Replace or AddNew from the previous item is cleared here; only a standing "all"
  // answer carries over.
  add = addAll;
  replace = replaceAll;
  if (addAll || replaceAll) return true;
  switch (interaction.AskItemCollision(text)) {
    case CollisionChoice::Replace: replace = true; return true;
    // After ReplaceAll, each later call sets replace and returns true without asking. Cancel
    // leaves add and replace false and returns false.
    case CollisionChoice::ReplaceAll: replace = replaceAll = true; return true;
    case CollisionChoice::AddNew: add = true; return true;
    case CollisionChoice::AddAllNew: add = addAll = true; return true;
    case CollisionChoice::Cancel: break;
  }
  return false;
}

}  // namespace brivo
