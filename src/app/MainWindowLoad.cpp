/*
 * Runs the main window's load as a row of numbered steps on one StepGuard, each number being the
 * label a failure is reported with. Some steps run only when a guarded test before them passes.
 */
#include "MainWindowLoad.h"

#include "OptionRestore.h"
#include "SampleFiles.h"
#include "convert/MainWindow.h"
#include "platform/ApplicationFolder.h"
#include "support/PathHelpers.h"
#include "support/SettingsStore.h"
#include "support/StepGuard.h"

namespace flintvale {

void LoadMainWindow(MainWindow& window, const StartUpServices& services) {
    StepGuard guard(services.dialogs, LoadLocation);
    SettingsStore& settings = services.settings;
    const QString handCursor = services.applicationFolder + platform::resource::HandCursor;
    const auto snapshotIsEmpty = [&] {
        return settings.get(SnapshotKey).isEmpty();
    };

    guard.step(100, [&] { window.applySkin(services.applicationFolder); });
    guard.step(102, [&] { window.setCaption(ProductName); });
    guard.step(102, [&] { window.setApplicationIcon(); });
    guard.step(102, [&] { SetApplicationTitle(); });
    // The custom pointer is set only when the hand cursor file exists in the application folder.
    if (guard.test(104, [&] { return FileExists(handCursor); }))
        guard.step(106, [&] { window.setCustomPointerImage(handCursor); });
    guard.step(108, [&] { MaybeOpenHomePage(services.dialogs, services.random); });
    if (guard.test(110, snapshotIsEmpty))
        guard.step(110, [&] { services.samples.RecordSampleFiles(); });
    if (guard.test(130, snapshotIsEmpty))
        guard.step(130, [&] { services.samples.RecordSampleFiles(); });
    guard.step(132, [&] { window.addListColumn(ListColumnHeader); });
    guard.step(134, [&] { window.setListColumnWidth(1, ListColumnTwips); });
    guard.step(136, [&] {
        const QString desktop = DesktopFolderWithSeparator(services.desktopFolder);
        // The desktop lookup runs before the stored value is read, so when it throws the step ends
        // and Text2 is not set.
        window.setText2(settings.get(QStringLiteral("Text2"), desktop));
    });
    // Options go 1 to 4, and selecting one clears its partner, so the later of a pair wins:
    // Option1 and Option2 both stored true leave 2 selected and 1 cleared.
    guard.step(138, [&] { RestoreOption(window, 1, settings); });
    guard.step(140, [&] { RestoreOption(window, 2, settings); });
    guard.step(142, [&] { RestoreOption(window, 3, settings); });
    guard.step(144, [&] { RestoreOption(window, 4, settings); });
    if (guard.test(146, [&] { return window.optionValue(MainWindow::Option3); }))
        guard.step(148, [&] { window.setFrame4Enabled(true); });
    else
        guard.step(150, [&] { window.setFrame4Enabled(false); });
}

} // namespace flintvale
