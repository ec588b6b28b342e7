#pragma once

// A small host installation in the scratch folder for the targets that read the host's lists:
// two translations with text files, a catalogue and a book-name list of 66 books. A target
// overwrites the one file it fuzzes.

#include <string>

#include "fuzz/FuzzSupport.h"
#include "host/HostLists.h"

namespace quillpress::fuzz {

inline std::string ValidCatalogue() {
    return "1,0,\"King James, 1611\",KJV\r\n2,0,Web,web\r\n1200,0,Old,KJV\r\n";
}

inline std::string ValidBookNames() {
    std::string text;
    for (int book = 1; book <= 66; ++book)
        text +=
            std::to_string(book) + "\tB" + std::to_string(book) + "\tBook " + std::to_string(book) + "\r\n";
    return text;
}

// The folders of the installation, made once per process.
inline HostFolders FuzzHost() {
    static const HostFolders folders = [] {
        const auto root = ScratchFolder() / "host";
        WriteFile(root / "Modules" / "Bible" / "KJV.TXT", "x\t1\t1\t1\tIn the beginning\r\n");
        WriteFile(root / "Modules" / "Bible" / "web.TXT", "x\t1\t1\t1\tIn the beginning\r\n");
        WriteFile(root / "Sysdefs" / "Translations.txt", ValidCatalogue());
        WriteFile(root / "Sysdefs" / "BOOKS.TXT", ValidBookNames());
        return HostFolders{root.string() + "/", (root / "Modules").string() + "/",
                           (root / "Sysdefs").string() + "/"};
    }();
    return folders;
}

// Answers the manual path entry's input boxes with the installation's own folders, four times.
inline void AnswerManualPathEntry(QuietUser& user, const HostFolders& folders) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        user.ui.QueueInput(folders.HostPath);
        user.ui.QueueInput(folders.ModulePath);
    }
}

}  // namespace quillpress::fuzz
