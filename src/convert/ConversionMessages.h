#pragma once

#include <QString>
#include <QVector>

// The texts a conversion run ends with.
namespace flintvale::messages {

inline const QString NoFilesAdded = QStringLiteral("No files added.");
inline const QString FolderMissing =
    QStringLiteral("Folder does not exist. Please select another folder.");
inline const QString ChooseMode = QStringLiteral(
    "Please choose whether to convert all PDF files to one SWF file or each PDF file into a "
    "SWF file.");
inline const QString ChooseDestination = QStringLiteral("Please choose where to save the results.");

// How many files a message names before it only counts the rest.
inline constexpr int FailuresNamed = 10;

struct Failure {
    QString what; // a source file, or what could not be done
    QString reason;
};

QString ManyToOneDone(const QString& output);
QString OneToOneDoneIn(const QString& text2);
QString OneToOneDoneBesideSources();
// "Conversion stopped.", then, after an empty line, the movies the run had finished.
QString ConversionStopped(const QStringList& finished);
// "Conversion failed.", then, after an empty line, one line per failure.
QString ConversionFailed(const QVector<Failure>& failures);
// One to one with failures: "Conversion failed.", how many of the files were converted and
// where their movies are (in folder as typed; beside their sources when folder is empty),
// then the failures as ConversionFailed lists them.
QString OneToOneFailed(qsizetype converted, qsizetype files, const QString& folder,
                       const QVector<Failure>& failures);

} // namespace flintvale::messages
