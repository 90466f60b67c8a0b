#pragma once

#include "ConversionMessages.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// What a conversion run does with each list entry, decided before its first tool starts.
namespace flintvale {

namespace plan {

inline const QString NotRegularFile = QStringLiteral("is not a regular file");
// Why an entry is left out because an earlier one writes the same result file.
QString SavedAsAnother(const QString& outputName);

} // namespace plan

// How the file system compares names: byte for byte on Linux, case-blind on Windows.
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
inline constexpr Qt::CaseSensitivity FileNameCase = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity FileNameCase = Qt::CaseSensitive;
#endif

struct PlannedEntry {
    enum class Action {
        Convert, // into output
        Repeat,  // the same source once more: converted already, not a failure
        Refuse,  // not converted, for reason
    };
    Action action = Action::Convert;
    QString output;
    QString reason;
};

// One to one: each source becomes its own file name without the extension, plus ".swf", in the
// folder that folderFor gives it; the folder never lends the name anything. A source that
// exists but is not a regular file is refused: a tool would wait on a pipe or a device for
// ever; a missing one is left to the tool, which says so itself. Of sources whose results would be
// one file (same folder once normalised, same name as the file system compares names), the first is
// converted and each later one is refused, unless it is the same source again.
QVector<PlannedEntry> PlanOneToOne(const QStringList& sources,
                                   const std::function<QString(const QString&)>& folderFor,
                                   const std::function<bool(const QString&)>& isSpecialFile,
                                   Qt::CaseSensitivity names = FileNameCase);

// Many to one: the sources that exist but are not regular files, which cannot be joined, in
// list order; the run fails before the join when there is any.
QVector<messages::Failure> SpecialSources(const QStringList& sources,
                                          const std::function<bool(const QString&)>& isSpecialFile);

} // namespace flintvale
