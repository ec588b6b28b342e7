#include "import/SwordLibrary.h"

#include <localemgr.h>
#include <markupfiltmgr.h>
#include <swfilter.h>
#include <swlocale.h>
#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "errors/Failure.h"
#include "import/ConfFields.h"
#include "import/ModuleData.h"
#include "import/ModuleMarkup.h"
#include "import/PlainVerseText.h"
#include "import/StudyTextMarkup.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

// The 66 books of the host's numbering are those of SWORD's KJV versification, in its order.
constexpr const char* CanonicalVersification = "KJV";

std::string ConfigEntry(const sword::SWModule& module, const char* key) {
    const char* value = module.getConfigEntry(key);
    return value ? value : "";
}

// A field that the import carries into the host's files (ConfFields.h).
std::string CarriedEntry(const sword::SWModule& module, const char* key, size_t limit) {
    try {
        return CarriedConfField(ConfigEntry(module, key), module.getEncoding() == sword::ENC_LATIN1, key,
                                limit);
    } catch (const Failure& failure) {
        throw Failure(failure.number(),
                      "SWORD module \"" + std::string(module.getName()) + "\": " + failure.description());
    }
}

std::string KindOfModule(const std::string& type) {
    if (type == sword::SWMgr::MODTYPE_COMMENTARIES) return "a commentary";
    if (type == sword::SWMgr::MODTYPE_LEXDICTS) return "a dictionary";
    if (type == sword::SWMgr::MODTYPE_GENBOOKS) return "a general book";
    if (type == sword::SWMgr::MODTYPE_DAILYDEVOS) return "a daily devotional";
    return "a \"" + type + "\" module";
}

const sword::VersificationMgr::System& VersificationSystem(const char* name) {
    const sword::VersificationMgr::System* system =
        sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem(name);
    if (!system)
        throw Failure(FailureNumber::SubscriptOutOfRange,
                      std::string("SWORD knows no versification ") + name);
    return *system;
}

// Names and labels stay on one line of a tab-separated list.
std::string OneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
}

// Runs on a module's raw entries, before SWORD's own rendering, so that the verse text can
// tell where a note stood (PlainVerseText) and holds no heading and nothing beyond its chapter. Taking the
// headings out here lets the module skip building entry attributes, which doubles the time of an import.
// With VerseMarkup it keeps the words of Jesus and the notes asked for (MarkVerseMarkup).
class NoteMarkFilter : public sword::SWFilter {
public:
    char processText(sword::SWBuf& text, const sword::SWKey* key, const sword::SWModule* module) override {
        if (state && state->readingAside) return 0;
        // An entry ends at its first NUL, as SWORD reads it; imp2vs stores one after the text.
        if (damage.empty()) NoteDamage(text.c_str(), key);
        const char* sourceType = module ? module->getConfigEntry("SourceType") : nullptr;
        const std::string raw = AsImportedMarkup(text.c_str(), sourceType ? sourceType : "");
        std::string entry = markup && markup->StudyText()
                                ? WithPreverseAsStudyText(WithoutTextAfterChapterEnd(raw), *markup)
                                : WithoutPreverseHeadings(WithoutTextAfterChapterEnd(raw));
        entry = WithoutInlineTitles(entry, markup && markup->titles, markup && markup->headings);
        if (markup && markup->Any()) {
            text = MarkVerseMarkup(entry, *markup, *state).c_str();
        } else {
            text = MarkNotes(entry).c_str();
        }
        return 0;
    }

    const VerseMarkup* markup = nullptr;  // set while a Bible is read
    VerseMarkupState* state = nullptr;
    bool utf8 = true;  // the module's text is UTF-8 (not Latin-1)
    // What is wrong with the first damaged entry met ("" for none), and where.
    std::string damage;
    std::string damagedVerse;
    int damagedTestament = 0;

private:
    // Text that is not valid UTF-8 in a UTF-8 module is damaged data, or what a wrong CipherKey
    // deciphers. Blocks of a compressed module pass here too, with no key: they are no text.
    void NoteDamage(std::string_view raw, const sword::SWKey* key) {
        if (!key || !utf8 || IsValidUtf8(raw)) return;
        damage = "is not valid UTF-8, the module's encoding";
        damagedVerse = key->getText();
        const auto* verse = dynamic_cast<const sword::VerseKey*>(key);
        damagedTestament = verse ? verse->getTestament() : 0;
    }
};

// The number of index entries of each testament in `system`: one past the position of its last
// verse, introductions included, as the module's index files hold them.
std::array<long, 2> IndexEntriesOf(const sword::VerseKey& like) {
    std::array<long, 2> needed{0, 0};
    sword::VerseKey key(like);
    key.setIntros(true);
    const auto* system = sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem(
        like.getVersificationSystem());
    for (int t = 1; t <= 2 && system; ++t) {
        const int books = system->getBMAX()[t - 1];
        if (books == 0) continue;
        key.setTestament(static_cast<char>(t));
        key.setBook(static_cast<char>(books));
        key.setChapter(key.getChapterMax());
        key.setVerse(key.getVerseMax());
        needed[t - 1] = key.getTestamentIndex() + 1;
    }
    return needed;
}

long VersesWithText(const ImportedBible& bible) {
    long count = 0;
    for (const auto& book : bible.books)
        for (const auto& chapter : book.chapters)
            count += std::count_if(chapter.begin(), chapter.end(),
                                   [](const std::string& v) { return !v.empty(); });
    return count;
}

// The books translations add after Revelation, numbered from 67 in this order: the order of the
// NRSVA versification (the deuterocanon of the English ecumenical Bibles), then the books that
// other versifications of SWORD add, each where it first appears (KJVA, LXX, Luther, Vulg). One
// numbering for every translation, so that one host's book lists name the books of all of them.
constexpr const char* FurtherBooks[] = {
    "Tob",   "Jdt",     "EsthGr", "Wis",    "Sir",   "Bar",   "PrAzar", "Sus",
    "Bel",   "1Macc",   "2Macc",  "1Esd",   "PrMan", "AddPs", "3Macc",  "2Esd",
    "4Macc", "AddEsth", "EpJer",  "PssSol", "1En",   "Odes",  "AddDan", "EpLao",
};
// Versifications that hold the books above, to find each book's name in.
constexpr const char* FurtherBookSystems[] = {"NRSVA", "KJVA", "LXX", "Luther", "Vulg"};

const sword::VersificationMgr::Book* FurtherBook(const char* osisName) {
    for (const char* name : FurtherBookSystems) {
        const auto& system = VersificationSystem(name);
        int position = system.getBookNumberByOSISName(osisName);
        if (position >= 1) return system.getBook(position - 1);
    }
    return nullptr;
}

using BookChapters = std::vector<std::vector<std::string>>;

bool HasText(const BookChapters& chapters) {
    return std::any_of(chapters.begin(), chapters.end(), [](const auto& chapter) {
        return std::any_of(chapter.begin(), chapter.end(),
                           [](const std::string& verse) { return !verse.empty(); });
    });
}

// Reads the verses of one book after another, the markup running on from verse to verse.
// The UTF-8 bytes that SWORD's Latin-1 reading made of a text that was UTF-8 already: every
// character below 256 back to its one byte.
std::string AsReadBeforeLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const unsigned char c = text[at];
        if ((c == 0xC2 || c == 0xC3) && at + 1 < text.size()) {
            out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[at + 1]) & 0x3F));
            ++at;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Whether a module whose conf names no Encoding (which SWORD reads as Latin-1) holds UTF-8: every
// entry valid UTF-8 and some with characters beyond ASCII, which as Latin-1 would be pairs of
// accented capitals and symbols ("creÃ³"), never text.
bool UndeclaredUtf8(sword::SWModule& module, sword::VerseKey& key,
                    const sword::VersificationMgr::System& system) {
    if (!ConfigEntry(module, "Encoding").empty()) return false;
    bool beyondAscii = false;
    for (int b = 0; b < system.getBookCount(); ++b) {
        const auto& book = *system.getBook(b);
        key.setBookName(book.getOSISName());
        for (int c = 1; c <= book.getChapterMax(); ++c) {
            key.setChapter(c);
            for (int v = 1; v <= book.getVerseMax(c); ++v) {
                key.setVerse(v);
                module.setKey(key);
                // SWORD's Latin-1 reading is one of the module's raw filters: undone, it gives the
                // bytes as stored.
                const std::string raw = AsReadBeforeLatin1(module.getRawEntry());
                if (!IsValidUtf8(raw)) return false;
                beyondAscii =
                    beyondAscii || std::any_of(raw.begin(), raw.end(), [](char ch) { return ch & 0x80; });
            }
        }
    }
    return beyondAscii;
}

struct BookReading {
    sword::SWModule& module;
    sword::VerseKey& verseKey;
    const VerseMarkup& markup;
    VerseMarkupState& state;
    const std::string& moduleName;
    bool utf8ReadAsLatin1 = false;  // UndeclaredUtf8

    // Words of Jesus that a milestone opens and nothing closes would run on to the end of the
    // Bible; as libsword, who renders each verse alone, they end with the verse that opens them.
    // A quotation does not run from one book into the next, so one still open at the end of its
    // book is read again that way, and named.
    BookChapters Read(const sword::VersificationMgr::Book& book, std::vector<std::string>& warnings) {
        const VerseMarkupState atStart = state;
        BookChapters chapters = ReadOnce(book);
        for (const auto& verse : state.unclosedQuotes)
            warnings.push_back("SWORD module \"" + moduleName + "\": the words of Jesus in " + verse +
                               " are not closed; they end with that verse");
        state.unclosedQuotes.clear();
        if (state.openWordsOfJesus.empty()) return chapters;
        const std::vector<std::string> unclosed = state.openWordsOfJesus;
        for (const auto& id : unclosed) {
            auto opened = state.openedIn.find(id);
            warnings.push_back("SWORD module \"" + moduleName + "\": the words of Jesus that open in " +
                               (opened == state.openedIn.end() ? book.getOSISName() : opened->second) +
                               " are never closed; they end with that verse");
        }
        state = atStart;
        state.closeAtVerseEnd.insert(unclosed.begin(), unclosed.end());
        chapters = ReadOnce(book);
        state.unclosedQuotes.clear();
        state.closeAtVerseEnd.clear();
        state.openWordsOfJesus.clear();
        state.openSpans = 0;
        return chapters;
    }

    // Whether the chapter's heading entry (verse 0) starts the paragraph of its first verse.
    bool ChapterOpensParagraph() {
        std::unique_ptr<sword::SWKey> copy(verseKey.clone());
        auto& heading = static_cast<sword::VerseKey&>(*copy);
        heading.setIntros(true);
        heading.setVerse(0);
        module.setKey(heading);
        state.readingAside = true;
        const std::string raw = module.getRawEntry();
        state.readingAside = false;
        return OpensParagraph(raw, markup);
    }

    BookChapters ReadOnce(const sword::VersificationMgr::Book& book) {
        BookChapters chapters(book.getChapterMax());
        verseKey.setBookName(book.getOSISName());
        for (int c = 1; c <= book.getChapterMax(); ++c) {
            int verses = book.getVerseMax(c);
            if (verses > 255) {
                throw Failure(FailureNumber::Overflow, "SWORD module \"" + moduleName + "\" has " +
                                                           std::to_string(verses) + " verses in " +
                                                           book.getOSISName() + " " + std::to_string(c) +
                                                           ", more than a host index holds");
            }
            chapters[c - 1].reserve(verses);
            verseKey.setChapter(c);
            state.notesInChapter = 0;
            if (markup.paragraphs && ChapterOpensParagraph()) state.paragraphPending = true;
            std::unique_ptr<sword::SWKey> previous;
            for (int v = 1; v <= verses; ++v) {
                verseKey.setVerse(v);
                // A verse range (osisID="Gen.1.2 Gen.1.3") is one entry that its later verses link
                // to; its text is the first verse's, and the others are empty.
                if (previous && module.isLinked(previous.get(), &verseKey)) {
                    chapters[c - 1].emplace_back();
                    continue;
                }
                previous.reset(verseKey.clone());
                module.setKey(verseKey);
                state.verse =
                    std::string(book.getOSISName()) + " " + std::to_string(c) + ":" + std::to_string(v);
                std::string rendered = module.stripText();
                if (utf8ReadAsLatin1) rendered = AsReadBeforeLatin1(rendered);
                chapters[c - 1].push_back(markup.Any() ? MarkedVerseText(rendered, state)
                                                       : PlainVerseText(rendered));
            }
        }
        return chapters;
    }
};

}  // namespace

int HostBookNumber(const char* osisName) {
    int canonical = VersificationSystem(CanonicalVersification).getBookNumberByOSISName(osisName);
    if (canonical >= 1) return canonical;
    for (size_t i = 0; i < std::size(FurtherBooks); ++i)
        if (std::strcmp(FurtherBooks[i], osisName) == 0) return CanonicalBookCount + 1 + static_cast<int>(i);
    return 0;
}

struct SwordLibrary::State {
    std::string libraryPath;
    NoteMarkFilter noteMarks;  // outlives the manager, whose modules point at it
    std::unique_ptr<sword::SWMgr> manager;
    std::set<std::string> markedModules;

    sword::SWModule* Module(const std::string& name) const {
        auto& modules = manager->getModules();
        auto found = modules.find(name.c_str());
        return found == modules.end() ? nullptr : found->second;
    }
};

SwordLibrary::SwordLibrary(const std::string& libraryPath) : m_state(std::make_unique<State>()) {
    m_state->libraryPath = libraryPath;
    // libsword writes its own complaints to stderr; the import reports its failures itself.
    sword::SWLog::getSystemLog()->setLogLevel(0);
    auto* filters = new sword::MarkupFilterMgr(sword::FMT_PLAIN, sword::ENC_UTF8);  // owned by the manager
    if (libraryPath.empty()) {
        m_state->manager = std::make_unique<sword::SWMgr>(filters);
    } else {
        m_state->manager = std::make_unique<sword::SWMgr>(libraryPath.c_str(), true, filters, false, false);
    }
    // Plain verse text: no notes, Strong's numbers, morphology, cross-references or headings.
    for (const char* option : {"Footnotes", "Strong's Numbers", "Morphological Tags", "Cross-references",
                               "Headings", "Lemmas", "Words of Christ in Red", "Morpheme Segmentation",
                               "Transliterated Forms", "Enumerations", "Glosses", "Word Javascript"}) {
        m_state->manager->setGlobalOption(option, "Off");
    }
    m_state->manager->setGlobalOption("Textual Variants", "Primary Reading");
    // The text as the module holds it: a conf's filters for these would otherwise strip them.
    for (const char* option :
         {"Hebrew Cantillation", "Hebrew Vowel Points", "Greek Accents", "Arabic Vowel Points"})
        m_state->manager->setGlobalOption(option, "On");
}

SwordLibrary::~SwordLibrary() = default;

std::vector<std::string> SwordLibrary::BibleModuleNames() const {
    std::vector<std::string> names;
    for (const auto& [name, module] : m_state->manager->getModules()) {
        if (std::strcmp(module->getType(), sword::SWMgr::MODTYPE_BIBLES) == 0)
            names.emplace_back(name.c_str());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SwordLibrary::ModuleNames() const {
    std::vector<std::string> names;
    for (const auto& entry : m_state->manager->getModules()) names.emplace_back(entry.first.c_str());
    std::sort(names.begin(), names.end());
    return names;
}

std::string SwordLibrary::FindBibleModule(const std::string& requested) const {
    sword::SWModule* module = m_state->Module(requested);
    std::vector<sword::SWModule*> byAbbreviation;
    for (const auto& [name, candidate] : m_state->manager->getModules()) {
        if (!module && EqualIgnoringAsciiCase(name.c_str(), requested)) module = candidate;
        if (EqualIgnoringAsciiCase(ConfigEntry(*candidate, "Abbreviation"), requested))
            byAbbreviation.push_back(candidate);
    }
    if (!module && byAbbreviation.size() > 1) {
        std::string names;
        for (auto* candidate : byAbbreviation)
            names += std::string(names.empty() ? "" : ", ") + candidate->getName();
        throw Failure(FailureNumber::InvalidCall,
                      "several SWORD modules have the abbreviation \"" + requested + "\": " + names);
    }
    if (!module && byAbbreviation.size() == 1) module = byAbbreviation.front();
    if (!module) {
        std::string installed;
        for (const auto& name : BibleModuleNames()) installed += (installed.empty() ? "" : ", ") + name;
        throw Failure(FailureNumber::FileNotFound,
                      "no SWORD module \"" + requested +
                          "\" is installed (Bibles: " + (installed.empty() ? "none" : installed) + ")");
    }
    std::string type = module->getType();
    if (type != sword::SWMgr::MODTYPE_BIBLES) {
        throw Failure(FailureNumber::TypeMismatch, "SWORD module \"" + std::string(module->getName()) +
                                                       "\" is " + KindOfModule(type) + ", not a Bible text");
    }
    const char* cipherKey = module->getConfigEntry("CipherKey");
    if (cipherKey && !*cipherKey) {
        throw Failure(FailureNumber::PermissionDenied, "SWORD module \"" + std::string(module->getName()) +
                                                           "\" is locked (it has no unlock key)");
    }
    return module->getName();
}

ImportedBible SwordLibrary::ReadBible(const std::string& moduleName, const VerseMarkup& markup) const {
    sword::SWModule* module = m_state->Module(moduleName);
    if (!module)
        throw Failure(FailureNumber::FileNotFound, "no SWORD module \"" + moduleName + "\" is installed");

    std::unique_ptr<sword::SWKey> key(module->createKey());
    auto* verseKey = dynamic_cast<sword::VerseKey*>(key.get());
    if (!verseKey) {
        throw Failure(FailureNumber::TypeMismatch, "SWORD module \"" + moduleName + "\" is not a Bible text");
    }
    verseKey->setIntros(false);
    if (m_state->markedModules.insert(moduleName).second) module->addRawFilter(&m_state->noteMarks);
    module->setProcessEntryAttributes(false);
    const bool utf8ReadAsLatin1 =
        UndeclaredUtf8(*module, *verseKey, VersificationSystem(verseKey->getVersificationSystem()));
    VerseMarkupState markupState;
    m_state->noteMarks.markup = &markup;
    m_state->noteMarks.state = &markupState;
    m_state->noteMarks.utf8 = module->getEncoding() != sword::ENC_LATIN1;
    m_state->noteMarks.damage.clear();
    struct Unset {
        NoteMarkFilter& filter;
        ~Unset() { filter.markup = nullptr, filter.state = nullptr; }
    } unset{m_state->noteMarks};
    const std::string driver = ConfigEntry(*module, "ModDrv");
    const std::string dataPath = ConfigEntry(*module, "DataPath");
    try {
        CheckVerseModuleData(ConfigEntry(*module, "AbsoluteDataPath"), dataPath, driver,
                             IndexEntriesOf(*verseKey));
    } catch (const Failure& failure) {
        throw Failure(failure.number(), "SWORD module \"" + moduleName + "\": " + failure.description());
    }

    ImportedBible bible;
    bible.moduleName = moduleName;
    bible.abbreviation = CarriedEntry(*module, "Abbreviation", MaxDisplayNameLength);
    bible.versification = verseKey->getVersificationSystem();
    const auto& system = VersificationSystem(bible.versification.c_str());
    BookReading reading{*module, *verseKey, markup, markupState, moduleName, utf8ReadAsLatin1};
    if (utf8ReadAsLatin1)
        bible.warnings.push_back(
            "SWORD module \"" + moduleName +
            "\" names no Encoding in its conf, which would mean Latin-1, but its text is "
            "UTF-8; it is read as UTF-8");

    // In the versification's order, so that words of Jesus running on from verse to verse meet
    // their verses as the module has them.
    for (int position = 0; position < system.getBookCount(); ++position) {
        const auto& book = *system.getBook(position);
        const int number = HostBookNumber(book.getOSISName());
        auto chapters = reading.Read(book, bible.warnings);
        if (!HasText(chapters)) continue;  // a book the module leaves empty is no book of the translation
        if (number == 0) {
            bible.warnings.push_back("SWORD module \"" + moduleName + "\": the book " + book.getOSISName() +
                                     " (" + book.getLongName() +
                                     ") is left out: the host's book numbers have no place for it");
            continue;
        }
        bible.books[number - 1].chapters = std::move(chapters);
    }
    const NoteMarkFilter& read = m_state->noteMarks;
    if (!read.damage.empty()) {
        const std::string file = TextFileOf(driver, read.damagedTestament);
        const char* cipherKey = module->getConfigEntry("CipherKey");
        throw Failure(
            FailureNumber::TypeMismatch,
            "SWORD module \"" + moduleName + "\": the text of " + read.damagedVerse + " in " +
                (file.empty() ? "its data at " + dataPath
                              : dataPath + (dataPath.empty() || dataPath.back() == '/' ? "" : "/") + file) +
                " " + read.damage + (cipherKey && *cipherKey ? " (is its CipherKey the right one?)" : ""));
    }
    // A module whose data files are missing reads as empty verses; that is no translation.
    if (bible.BookCount() == 0) {
        throw Failure(FailureNumber::FileNotFound, "SWORD module \"" + moduleName + "\" holds no text");
    }
    // Most verses empty is what a text file cut short gives, short of a refusal.
    if (const long withText = VersesWithText(bible); withText * 2 < bible.VerseCount()) {
        bible.warnings.push_back("SWORD module \"" + moduleName + "\" has text in only " +
                                 std::to_string(withText) + " of its " + std::to_string(bible.VerseCount()) +
                                 " verses");
    }
    return bible;
}

TranslationLicence SwordLibrary::Licence(const std::string& moduleName) const {
    sword::SWModule* module = m_state->Module(moduleName);
    if (!module) return {};
    TranslationLicence licence;
    licence.distributionLicense = CarriedEntry(*module, "DistributionLicense", MaxNoticeLength);
    licence.copyright = CarriedEntry(*module, "Copyright", MaxNoticeLength);
    licence.shortCopyright = CarriedEntry(*module, "ShortCopyright", MaxNoticeLength);
    licence.copyrightNotes = CarriedEntry(*module, "CopyrightNotes", MaxNotesLength);
    return licence;
}

TranslationLanguage SwordLibrary::Language(const std::string& moduleName) const {
    sword::SWModule* module = m_state->Module(moduleName);
    if (!module) return {};
    TranslationLanguage language;
    language.code = CarriedEntry(*module, "Lang", MaxLanguageLength);
    language.rightToLeft = EqualIgnoringAsciiCase(OneLine(ConfigEntry(*module, "Direction")), "RtoL");
    return language;
}

std::string SwordLibrary::ConfFileOf(const std::string& moduleName) const {
    if (m_state->libraryPath.empty()) return "";
    std::error_code error;
    std::vector<std::filesystem::path> confs;
    for (std::filesystem::directory_iterator
             it(std::filesystem::path(m_state->libraryPath) / "mods.d", error),
         end;
         !error && it != end; it.increment(error))
        confs.push_back(it->path());
    std::sort(confs.begin(), confs.end());
    const std::string section = "[" + moduleName + "]";
    for (const auto& conf : confs) {
        std::ifstream in(conf, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (EqualIgnoringAsciiCase(line, section)) return "mods.d/" + conf.filename().string();
        }
    }
    return "";
}

void SwordLibrary::CheckModuleData(const std::string& moduleName) const {
    sword::SWModule* module = m_state->Module(moduleName);
    std::string dataPath = module ? ConfigEntry(*module, "AbsoluteDataPath") : "";
    std::string stated = module ? ConfigEntry(*module, "DataPath") : "";
    std::error_code error;
    bool anyFile = false;
    for (std::filesystem::recursive_directory_iterator it(dataPath, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error)) {
            anyFile = true;
            break;
        }
    }
    if (!anyFile) {
        throw Failure(FailureNumber::FileNotFound,
                      "SWORD module \"" + moduleName + "\" has no data at its DataPath " + stated);
    }
    // "./../../usr/share/sword/..." would import the system's module under the package's name and
    // licence.
    const auto library = std::filesystem::canonical(m_state->libraryPath, error);
    const auto inside = std::filesystem::weakly_canonical(dataPath, error).lexically_relative(library);
    if (error || inside.empty() || *inside.begin() == "..") {
        throw Failure(FailureNumber::BadFileName, "SWORD module \"" + moduleName + "\": its DataPath " +
                                                      stated + " leads out of the package or folder");
    }
}

std::vector<ImportedBookName> SwordLibrary::BookNames(const std::string& locale) const {
    sword::SWLocale* names = sword::LocaleMgr::getSystemLocaleMgr()->getLocale(locale.c_str());
    if (!names) throw Failure(FailureNumber::FileNotFound, "SWORD has no locale \"" + locale + "\"");
    const auto& canon = VersificationSystem(CanonicalVersification);
    std::vector<ImportedBookName> result;
    for (int n = 1; n <= CanonicalBookCount; ++n) {
        const auto* book = canon.getBook(n - 1);
        std::string abbreviationKey = std::string("prefAbbr_") + book->getOSISName();
        std::string shortName = names->translate(abbreviationKey.c_str());
        if (shortName == abbreviationKey) shortName = book->getPreferredAbbreviation();  // not translated
        result.push_back({OneLine(shortName), OneLine(names->translate(book->getLongName()))});
    }
    return result;
}

std::vector<ImportedBookName> SwordLibrary::FurtherBookNames(const std::string& locale) const {
    sword::SWLocale* names = sword::LocaleMgr::getSystemLocaleMgr()->getLocale(locale.c_str());
    if (!names) throw Failure(FailureNumber::FileNotFound, "SWORD has no locale \"" + locale + "\"");
    std::vector<ImportedBookName> result;
    for (const char* osisName : FurtherBooks) {
        const auto* book = FurtherBook(osisName);
        std::string longName = book ? book->getLongName() : osisName;
        std::string abbreviationKey = std::string("prefAbbr_") + osisName;
        std::string shortName = names->translate(abbreviationKey.c_str());
        if (shortName == abbreviationKey) shortName = book ? book->getPreferredAbbreviation() : osisName;
        result.push_back({OneLine(shortName), OneLine(names->translate(longName.c_str()))});
    }
    return result;
}

}  // namespace quillpress
