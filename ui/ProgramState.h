#pragma once

// The values that live for one run of the program and that more than one window reads or sets:
// the output folder, the host's folders and catalogue, the book tables and verse counts, and the
// texts the option dialogs build for the pages. Plain data: whoever owns a run owns one, and each
// window is handed the one it works with.

#include <string>

#include "host/BookTables.h"
#include "host/ChapterIndex.h"
#include "host/HostLists.h"

namespace quillpress {

class OutputFiles;

struct ProgramState {
    std::string OutputFolder;  // ends in "/"
    // Set by a front end that made OutputFolder where nobody sees it and moves it into place after
    // the compile (CompileOptions::OutputFolderUnpublished).
    bool OutputFolderUnpublished = false;
    int PageThreads = -1;  // CompileOptions::PageThreads
    // Set by a front end whose compiles write through files of its own (a library's translation,
    // compared with its old folder first); else a compile writes to the file system directly.
    OutputFiles* outputFiles = nullptr;
    // Set by a front end that starts programs side by side over one host.
    SharedCatalogue* sharedCatalogue = nullptr;
    ChapterIndexCache chapterIndexCache;  // the selected translation's, read by the window's steps
    quillpress::HostFolders HostFolders;
    TranslationCatalogue Catalogue;  // TranslationNames, TranslationFiles
    BookShortNameTable BookShortNames{};
    BookChapterTable BookChapters{};
    quillpress::VerseCounts VerseCounts;
    std::string LinkAlignment;
    std::string PageLanguage;
    std::string PageCharset;
    std::string EffectsStyle;
    std::string BodyLinkAttributes;
    std::string CustomHeaderText;
    std::string CustomFooterText;
    std::string StyleSheetLink;
};

}  // namespace quillpress
