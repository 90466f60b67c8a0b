/*
 * Decides what becomes of each list entry before any tool runs. PlanOneToOne builds each source's
 * result path and a comparison key from its folder and name. It keeps a table of keys already
 * claimed, so a later source aiming at the same result is marked a repeat or refused.
 * SpecialSources lists, for many to one, the sources that are not regular files.
 */
#include "RunPlan.h"

#include "support/PathHelpers.h"

#include <QDir>
#include <QHash>

namespace flintvale {

namespace plan {

QString SavedAsAnother(const QString& outputName) {
    return QStringLiteral("another file in this run is saved as ") + outputName;
}

} // namespace plan

namespace {

// A path in the form in which two texts naming one file are equal.
QString comparable(const QString& path, Qt::CaseSensitivity names) {
    // cleanPath folds ".", ".." and doubled separators, so "a/./b" and "a/b" compare equal. Case
    // folding makes "Docs" and "docs" equal where names are case-blind.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    return names == Qt::CaseInsensitive ? clean.toCaseFolded() : clean;
}

} // namespace

QVector<PlannedEntry> PlanOneToOne(const QStringList& sources,
                                   const std::function<QString(const QString&)>& folderFor,
                                   const std::function<bool(const QString&)>& isSpecialFile,
                                   Qt::CaseSensitivity names) {
    using Action = PlannedEntry::Action;
    // Each result file claimed so far: the source that claimed it and the name it gave.
    struct Claim {
        QString source;
        QString name;
    };
    QHash<QString, Claim> claimed;
    QVector<PlannedEntry> planned;
    planned.reserve(sources.size());
    for (const QString& source : sources) {
        if (isSpecialFile(source)) {
            // Special files are refused before any claim is made, so they never take a name from a
            // later source.
            planned.append({Action::Refuse, {}, plan::NotRegularFile});
            continue;
        }
        const QString name = NameWithoutExtension(FileNameOf(source)) + QStringLiteral(".swf");
        const QString folder = folderFor(source);
        const QString output = NormalizeBackslashes(folder + QDir::separator() + name);
        // With case-blind names, folder "C:\Out\" with "Report.swf" and folder "c:/out" with
        // "report.swf" give one key, "c:/out/report.swf".
        const QString key = comparable(folder, names) + QLatin1Char('/') +
                            (names == Qt::CaseInsensitive ? name.toCaseFolded() : name);
        // The source's own comparable form tells the same file listed twice apart from a different
        // file aiming at the same result.
        const QString self = comparable(source, names);
        const auto earlier = claimed.constFind(key);
        if (earlier == claimed.cend()) {
            claimed.insert(key, {self, name});
            planned.append({Action::Convert, output, {}});
        } else if (earlier->source == self) {
            // A repeat gets no output, so it is not converted a second time.
            planned.append({Action::Repeat, {}, {}});
        } else {
            // The reason names the result file as the first claim spelt it.
            planned.append({Action::Refuse, {}, plan::SavedAsAnother(earlier->name)});
        }
    }
    return planned;
}

QVector<messages::Failure>
SpecialSources(const QStringList& sources,
               const std::function<bool(const QString&)>& isSpecialFile) {
    QVector<messages::Failure> failures;
    for (const QString& source : sources)
        if (isSpecialFile(source))
            failures.append({source, plan::NotRegularFile});
    return failures;
}

} // namespace flintvale
