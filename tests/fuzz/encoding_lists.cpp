// The reader of the program folder's enc.txt and lang.txt (the encoding dialog's PopCombo), its
// close step on the entries read, and a record added through frmAddnew and read back.
// Input: enc.txt, NUL, lang.txt, NUL, language name, NUL, language code.

#include <algorithm>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "settings/MemorySettingsStore.h"
#include "support/ScriptedToolkit.h"
#include "ui/Application.h"

using namespace quillpress;

namespace {

bool Lists(const ComboBox& list, const std::string& item) {
    return std::find(list.items.begin(), list.items.end(), item) != list.items.end();
}

// A text the appended record cannot merge with: no quote that could pair with the record's own,
// and nothing left on an unfinished last line.
bool EndsCleanly(std::string_view text) {
    if (text.find('"') != std::string_view::npos) return false;
    const size_t last = text.find_last_not_of(" \t");
    return last == std::string_view::npos || text[last] == '\n' || text[last] == '\r';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const auto parts = fuzz::SplitInput(data, size, 4);
    const auto program = fuzz::ScratchFolder() / "program";
    fuzz::WriteFile(program / "quillpress.conf", "SupportAddress=https://support.example/\n");
    fuzz::WriteFile(program / "enc.txt", parts[0]);
    fuzz::WriteFile(program / "lang.txt", parts[1]);

    testing::ScriptedToolkit toolkit;
    MemorySettingsStore store;
    MemorySettingsStore hostStore;
    Application app(toolkit, store, hostStore, program.string());
    frmEncoding& encoding = app.encoding;

    encoding.PopCombo();
    const bool readWhole = toolkit.reports.empty();
    for (const auto& label : toolkit.reportLabels()) FUZZ_CHECK(label == "PopulateCharset");
    FUZZ_CHECK(toolkit.reports.size() <= 1);
    if (readWhole) {
        FUZZ_CHECK(encoding.cboCharset.text == "windows-1252 (ANSI Latin 1)");
        FUZZ_CHECK(encoding.txtLang.text == "en-us English USA");
    }

    // The close step on whatever the lists offer: a code, or the "UnloadEncoding" report.
    const size_t reportsBefore = toolkit.reports.size();
    if (!encoding.cboLang.items.empty()) {
        encoding.cboLang.Select(0);
        encoding.cboLang_Click();
    }
    if (!encoding.cboCharset.items.empty()) {
        encoding.cboCharset.Select(static_cast<int>(encoding.cboCharset.items.size()) - 1);
        encoding.cboCharset_Click();
    }
    encoding.cmdDone_Click();
    for (size_t i = reportsBefore; i < toolkit.reports.size(); ++i)
        FUZZ_CHECK(toolkit.reportLabels()[i] == "UnloadEncoding");
    FUZZ_CHECK(app.state.PageLanguage.find(' ') == std::string::npos);
    FUZZ_CHECK(app.state.PageCharset.find(' ') == std::string::npos);

    // A record added to a file that was read whole is listed after the lists are refreshed.
    const std::string &name = parts[2], &code = parts[3];
    app.addNew.txtLangLang.text = name;
    app.addNew.txtLangAbbr.text = code;
    app.addNew.cmdUpdLang_Click();
    app.addNew.cmdCancel_Click();
    const bool plainFields = !name.empty() && !code.empty() && name.find('"') == std::string::npos &&
                             code.find('"') == std::string::npos;
    if (readWhole && plainFields && EndsCleanly(parts[1]))
        FUZZ_CHECK(Lists(encoding.cboLang, code + " " + name));
    return 0;
}
