/*
 * Builds the paths of the host's files from three folder strings and fills those strings, either
 * from the host's settings or from what the user types. The path functions only join text and
 * touch no disk. Whichever way the folders are filled, SysdefsPath is derived from HostPath and
 * must be set again whenever HostPath changes.
 */
#include "host/HostFolders.h"

#include "errors/Failure.h"
#include "settings/Keys.h"

namespace quillpress {

std::string TextFilePath(const HostFolders& folders, const std::string& fileBaseName) {
    // No separator is added after the folder, so ModulePath has to end in one: "/host/Modules/"
    // and "ABC" give "/host/Modules/Bible/ABC.TXT".
    return folders.ModulePath + "Bible/" + fileBaseName + ".TXT";
}

std::string ChapterIndexPath(const HostFolders& folders, const std::string& fileBaseName) {
    return folders.HostPath + "Index/" + fileBaseName + ".TXT.INDEX";
}

std::string FurtherBookNamesPath(const HostFolders& folders, const std::string& listName) {
    return folders.HostPath + "Books/" + listName;
}

void DiscoverHostFolders(const SettingsStore& hostStore, HostFolders& folders) {
    folders.HostPath =
        hostStore.Read(HostApplication, HostSection, keys::LumenstackPath.name, keys::LumenstackPath.missing);
    folders.ModulePath =
        hostStore.Read(HostApplication, HostSection, keys::ModulePath.name, keys::ModulePath.missing);
    folders.SysdefsPath = folders.HostPath + "Sysdefs/";
}

// The count belongs to the caller, which must start it at 0 and pass the same variable on each
// retry.
void ManualPathEntry(const Failure& failure, const std::string& path, int& failedAttempts,
                     HostFolders& folders, UserInterface& ui, ErrorReporter& reporter) {
    reporter.ReportError(failure, "Populate Combos", path);
    ui.MessageBox(
        "This error has probably occured because you have an older version of Lumenstack\r\n"
        "or because Lumenstack is not correctly installed.\r\n"
        "Quillpress will attempt to gather the correct information manually\r\n"
        "You will need to enter the values for the following:\r\n"
        "1. The Lumenstack Path\r\n"
        "2. The Lumenstack Module Path",
        "Path and/or file not found", MessageIcon::Exclamation, MessageButtons::Ok);
    ++failedAttempts;
    // Typed text is taken as it is, so it too needs its closing separator.
    folders.HostPath =
        ui.InputBox("Enter the Lumenstack Path", "Enter Lumenstack Path", "C:\\Program Files\\Lumenstack\\");
    folders.ModulePath = ui.InputBox("Enter the Lumenstack Module Path", "Enter Module Path",
                                     "C:\\Program Files\\Lumenstack\\Modules\\");
    // Spelled with a capital D here; host paths are matched without regard to case anyway.
    folders.SysdefsPath = folders.HostPath + "SysDefs/";
    // Attempts 1 to 3 return to the caller with the new folders; attempt 4 throws, after its
    // prompts.
    if (failedAttempts > 3) throw ProgramEnd{};
}

}  // namespace quillpress
