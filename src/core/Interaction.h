#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace brivo {

enum class Answer { Yes, No, Cancel };

// The five-way answer to "an item of that name exists"; numbers as the confirm dialog sets them.
enum class CollisionChoice { Cancel = 0, Replace = 1, ReplaceAll = 2, AddNew = 3, AddAllNew = 4 };

// How an operation talks to the user. The GUI answers with message boxes and dialogs, the
// command line with its flags, tests with scripted answers.
class Interaction {
 public:
  virtual ~Interaction() = default;
  virtual bool AskYesNo(const QString& text) = 0;
  virtual Answer AskYesNoCancel(const QString& text) = 0;
  virtual bool AskOkCancel(const QString& text) = 0;
  virtual void ShowInformation(const QString& text) = 0;
  virtual void ShowWarning(const QString& text) = 0;
  virtual void ShowError(const QString& text) = 0;
  virtual CollisionChoice AskItemCollision(const QString& text) = 0;
  // File choosers: nothing when the user cancels. filter is in Qt's "Name (*.ext)" form.
  virtual std::optional<QString> ChooseOpenFile(const QString& title, const QString& folder,
                                                const QString& filter) = 0;
  virtual QStringList ChooseOpenFiles(const QString& title, const QString& folder,
                                      const QString& filter) = 0;
  virtual std::optional<QString> ChooseSaveFile(const QString& title, const QString& folder,
                                                const QString& fileName,
                                                const QString& filter) = 0;
  virtual std::optional<QString> ChooseFolder(const QString& title, const QString& folder) = 0;
};

// Answers from a queue given in advance, and records every question and notice. Used by the
// command line (answers from its flags) and by tests. A question with no answer queued gets
// the fallback, or throws when there is none, so a test never passes on an unexpected question.
// The collision answers for one destination through one operation: an "all" answer lasts to the
// operation's end, a single answer only for the current item.
struct TCollisionAnswers {
  bool add = false, replace = false, addAll = false, replaceAll = false;
  // Answers the current item's collision, asking only while no "all" answer stands; false when
  // the user cancelled.
  bool Ask(Interaction& interaction, const QString& text);
};

class ScriptedInteraction : public Interaction {
 public:
  using Reply = std::variant<bool, Answer, CollisionChoice, QString, QStringList, std::nullopt_t>;

  struct Event {
    QString kind;  // "YesNo", "YesNoCancel", "OkCancel", "Information", "Warning", "Error",
                   // "Collision", "OpenFile", "OpenFiles", "SaveFile", "Folder"
    QString text;
  };

  ScriptedInteraction& Then(Reply reply) {
    m_replies.append(std::move(reply));
    return *this;
  }
  // Used when the queue is empty; without one an unexpected question throws.
  void SetFallback(std::optional<Reply> reply) { m_fallback = std::move(reply); }

  const QList<Event>& Events() const { return m_events; }
  QList<Event> EventsOf(const QString& kind) const;
  qsizetype PendingReplies() const { return m_replies.size(); }

  bool AskYesNo(const QString& text) override;
  Answer AskYesNoCancel(const QString& text) override;
  bool AskOkCancel(const QString& text) override;
  void ShowInformation(const QString& text) override;
  void ShowWarning(const QString& text) override;
  void ShowError(const QString& text) override;
  CollisionChoice AskItemCollision(const QString& text) override;
  std::optional<QString> ChooseOpenFile(const QString& title, const QString& folder,
                                        const QString& filter) override;
  QStringList ChooseOpenFiles(const QString& title, const QString& folder,
                              const QString& filter) override;
  std::optional<QString> ChooseSaveFile(const QString& title, const QString& folder,
                                        const QString& fileName, const QString& filter) override;
  std::optional<QString> ChooseFolder(const QString& title, const QString& folder) override;

 private:
  Reply Next(const QString& kind, const QString& text);
  QList<Reply> m_replies;
  std::optional<Reply> m_fallback;
  QList<Event> m_events;
};

}  // namespace brivo
