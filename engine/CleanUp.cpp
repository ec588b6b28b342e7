#include "engine/CleanUp.h"

#include "engine/PageNames.h"
#include "errors/Failure.h"
#include "platform/FileSystem.h"

namespace quillpress {

void CopyCSS(const CompileOptions& options, OutputFiles& files) {
    std::string content;
    int errnoValue = 0;
    if (!ReadWholeFile(options.ProgramFolder + "/default.css", content, errnoValue))
        throw FailureFromErrno(errnoValue);
    std::unique_ptr<OutputFile> copy = files.Create(options.OutputFolder, "default.css");
    copy->Commit(content + "\r\n");
}

std::int16_t CleanUp(const CompileOptions& options, OutputFiles& files, UserInterface& ui) {
    std::int16_t removed = 0;
    PageFileNamer names;
    for (int book = 1; book < options.StartBook && book < BookTableSize; ++book) {
        // A book without a name in the list still has its 8.3 names; long names need the name.
        const bool named = static_cast<size_t>(book - 1) < options.BookList.size();
        const std::string bookName = named ? options.BookList[static_cast<size_t>(book - 1)] : std::string();
        for (int chapter = 1; chapter <= options.BookChapters[static_cast<size_t>(book)]; ++chapter) {
            const std::string name = names.Name(bookName, book, chapter, options.Use83);
            if ((named || options.Use83) && IsSafePageName(name)) files.Remove(options.OutputFolder, name);
            // The count stops at the top of its 16-bit range, as a skipped step would leave it.
            if (removed < INT16_MAX) ++removed;
            ui.StatusText("Removing extra HTML .. " + name);
        }
    }
    return removed;
}

}  // namespace quillpress
