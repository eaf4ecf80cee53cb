#pragma once

#include "io/pathnames.h"
#include "rename/journal.h"
#include "rename/renameplan.h"
#include "rename/renaming.h"

#include <QString>
#include <QVector>

/// Every step of the plan in the order the run takes them.
inline QVector<RenameStep> allStepsOf(const RenamePlan &plan)
{
    QVector<RenameStep> steps;
    for (const RenameGroup &g : plan.groups)
        steps += g.steps;
    return steps;
}

/// The plan run under a journal at path, going on without a journal that
/// cannot be written.
inline QVector<RenameOutcome> performJournaledPlan(const RenamePlan &plan, RenameCalls &calls, const QString &path)
{
    return runJournaledPlan(plan, calls, path, [](const WriteResult &) { return true; }).outcomes;
}

/// The folder of path followed by composeNewName, or empty when none.
inline QString composeNewPath(const QString &path, const QString &after, const QString &ext)
{
    const QString name = composeNewName(path, after, ext);
    return name.isEmpty() ? QString() : folderOfPath(path) + name;
}
