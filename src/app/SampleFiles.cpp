/*
 * Keeps a scrambled, pipe-separated list of the samples folder's files under the Snapshot setting,
 * and later adds the listed files that still exist to a file list. Loading repairs a record it
 * cannot unscramble by recording again, then asks whether to open the folder.
 */
#include "SampleFiles.h"

#include "Scrambling.h"
#include "filelist/FileList.h"
#include "platform/ApplicationFolder.h"
#include "support/Dialogs.h"
#include "support/PathHelpers.h"
#include "support/SettingsStore.h"
#include "support/StepGuard.h"

#include <stdexcept>

namespace flintvale {

namespace {

const QString RecordSeparator = QStringLiteral("|");

} // namespace

SampleFiles::SampleFiles(SettingsStore& settings, Dialogs& dialogs, QString applicationFolder,
                         FolderLister listFiles, EventPump& pump)
    : m_settings(settings)
    , m_dialogs(dialogs)
    , m_applicationFolder(std::move(applicationFolder))
    , m_listFiles(std::move(listFiles))
    , m_pump(pump) {}

QString SampleFiles::samplesFolder() const {
    return m_applicationFolder + platform::resource::Samples;
}

void SampleFiles::RecordSampleFiles() {
    // Full paths are stored, so loading can check each one without knowing the folder.
    const QString prefix = samplesFolder() + SeparatorOf(PathStyle::Native);
    QStringList paths;
    if (FolderExists(samplesFolder()) == true)
        for (const QString& name : m_listFiles(samplesFolder(), QStringLiteral("*.*")))
            paths.append(prefix + name);
    m_settings.save(SnapshotKey,
                    ScrambleText(paths.join(RecordSeparator), SampleRecordKey, m_pump));
}

void SampleFiles::LoadSampleFiles(FileList& list) {
    QString record;
    try {
        record = UnscrambleText(m_settings.get(SnapshotKey), SampleRecordKey, m_pump);
    } catch (const std::invalid_argument&) {
        // A record damaged from outside would fail every click; make it again as at a first
        // start.
        RecordSampleFiles();
        // A second failure is not caught and passes to the caller.
        record = UnscrambleText(m_settings.get(SnapshotKey), SampleRecordKey, m_pump);
    }
    // Skipping empty parts makes an empty record add nothing.
    for (const QString& path : record.split(RecordSeparator, Qt::SkipEmptyParts))
        if (FileExists(path) && !ListContains(list, path))
            list.add(path);
    // The question is asked even when no file was added.
    if (m_dialogs.question(OpenSamplesQuestion))
        m_dialogs.openInShell(samplesFolder() + SeparatorOf(PathStyle::Native));
}

void SampleFiles::LoadSampleFilesGuarded(FileList& list) {
    StepGuard(m_dialogs, SampleLoadLocation).step(100, [&] { LoadSampleFiles(list); });
}

} // namespace flintvale
