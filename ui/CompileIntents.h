#pragma once

// What a front end that has no controls of its own (the command line) asks of the program: every
// choice of a compile by intent, as a user makes it with the mouse or the keyboard, handlers and
// the dialogs they open included, then the compile itself. The main window implements it with
// the same code its controls' events run; a caller knows no control and no dialog, so a change in
// how one of them works cannot change what a command does.

#include <optional>
#include <string>
#include <vector>

#include "engine/CompileDriver.h"

namespace quillpress {

class CompileIntents {
public:
    virtual ~CompileIntents() = default;

    // The choices the lists offer, in their order; a position below is an index into these.
    virtual const std::vector<std::string>& TranslationNames() const = 0;
    virtual const std::vector<std::string>& BookListNames() const = 0;
    virtual const std::vector<std::string>& BookNames() const = 0;
    // The position of the translation chosen (-1: none), as CompileFrontEnd gives it too, and the
    // book-name list in use.
    virtual int SelectedBibleIndex() const = 0;
    virtual const std::string& ChosenBookList() const = 0;
    virtual const std::string& RootAddress() const = 0;

    virtual void ChooseTranslation(int position) = 0;
    virtual void ChooseBookList(int position) = 0;
    virtual void ChooseFirstBook(int position) = 0;
    virtual void ChooseLastBook(int position) = 0;
    virtual void SetOutputFolder(const std::string& folder) = 0;
    virtual void SetRootAddress(const std::string& address) = 0;
    // A choice whose check box is disabled is left as it is, and the box's caption given back.
    virtual std::optional<std::string> UseStylesheet(bool on) = 0;
    virtual std::optional<std::string> UseShortFileNames(bool on) = 0;
    virtual std::optional<std::string> UseBookNames(bool on) = 0;
    virtual std::optional<std::string> UseDoubleSpacing(bool on) = 0;
    virtual std::optional<std::string> UseModernPages(bool on) = 0;
    virtual std::optional<std::string> UseSearch(bool on) = 0;
    // On: the background image `image`, as typed into the dialog that turning it on opens; off:
    // no background image.
    virtual std::optional<std::string> UseBackgroundImage(bool on, const std::string& image) = 0;
    virtual std::optional<std::string> UseWatermark(bool on) = 0;

    // The Compile button and "Restore ALL Defaults".
    virtual void Compile() = 0;
    virtual void RestoreAllDefaults() = 0;
    // What the last compile ended in.
    virtual const CompileResult& lastCompile() const = 0;
    // True when start-up ended through its error report and so skipped the rest of its steps:
    // the choices do not hold what was saved, and a compile would write a half-restored state.
    virtual bool startUpStopped() const = 0;
    // What a library's top page is compiled from: the same choices.
    virtual CompileFrontEnd& compileFrontEnd() = 0;
};

}  // namespace quillpress
