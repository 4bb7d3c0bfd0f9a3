#pragma once

#include "store/records/VelmCard.h"

#include <QList>
#include <QString>

#include <functional>

namespace tivorel {

// The two questions asked before files go to the system Trash, from which the app itself
// cannot bring them back. The store holds them as callbacks and goes ahead only on yes.
class TrashConfirmations final
{
public:
    struct Alert
    {
        QString message;
        QString informativeText;
        QString actionTitle;  // destructive; "Cancel" is the second button
    };
    // Shows an alert application-modally and answers true when the action was chosen.
    using Presenter = std::function<bool(const Alert&)>;

    // Whether TIVOREL_PERF = "1" (the performance probe's scripted runs) answers yes without
    // asking. Only a test build honours it: in a release build an environment variable must
    // not be able to send a person's files to the Trash unasked.
    enum class ScriptedRuns { answerYes, ask };
    static ScriptedRuns scriptedRunsOfThisBuild();

    // With no presenter, a modal QMessageBox is shown.
    explicit TrashConfirmations(Presenter presenter = {}, ScriptedRuns scripted = scriptedRunsOfThisBuild());

    bool askBeforeTrash(const QList<VelmCard>& cards) const;
    bool askBeforeEmptying(int count, const QString& recentlyDeletedName) const;

    static Alert trashAlert(const QList<VelmCard>& cards);
    static Alert emptyingAlert(int count, const QString& recentlyDeletedName);

private:
    bool ask(const Alert& alert) const;

    Presenter m_presenter;
    ScriptedRuns m_scripted;
};

}  // namespace tivorel
