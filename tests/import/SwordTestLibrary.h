/*
 * Builds a SWORD library folder on disk: a conf file in mods.d for a module, plus the data folder
 * that its DataPath points to. The constructor makes the folder tree, and the Add methods write a
 * conf and create the data files beneath the same root. A Bible is then reopened through a manager
 * so that its verses can be stored, while a commentary or dictionary is left without entries. A
 * test adds its modules first and then points the code it tests at folder().
 */
#pragma once

// A SWORD library of small modules made with libsword's own writers, for tests that must not
// depend on what is installed: Bibles with chosen verses (markup, encoding, versification), and
// a commentary and a dictionary.

#include <rawcom.h>
#include <rawtext.h>
#include <swmgr.h>
#include <swmodule.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace quillpress::testing {

struct TestBible {
    std::string name;
    std::string abbreviation;  // "" for none
    std::string encoding = "UTF-8";
    std::string versification = "KJV";
    // The keys sort as text, so "Gen 10:1" is stored before "Gen 2:1"; the order does no harm
    // because each entry is placed by its own key.
    std::map<std::string, std::string> verses;  // "Gen 1:1" -> raw OSIS entry
    std::string licenceConf = "DistributionLicense=Public Domain\nShortCopyright=Public domain\n";
};

class SwordTestLibrary {
public:
    explicit SwordTestLibrary(std::filesystem::path folder) : m_folder(std::move(folder)) {
        std::filesystem::create_directories(m_folder / "mods.d");
    }

    const std::filesystem::path& folder() const { return m_folder; }

    void AddBible(const TestBible& bible) {
        std::string dataPath = "modules/texts/rawtext/" + bible.name + "/";
        std::filesystem::create_directories(m_folder / dataPath);
        std::string conf = "[" + bible.name + "]\nDataPath=./" + dataPath +
                           "\nModDrv=RawText\nSourceType=OSIS\nEncoding=" + bible.encoding +
                           "\nVersification=" + bible.versification + "\nDescription=Test Bible " +
                           bible.name + "\n";
        if (!bible.abbreviation.empty()) conf += "Abbreviation=" + bible.abbreviation + "\n";
        conf += bible.licenceConf;
        // The conf must be on disk before the manager below is built, since the manager learns of
        // modules by reading mods.d as it loads.
        WriteConf(bible.name, conf);
        if (sword::RawText::createModule((m_folder / dataPath).c_str(), bible.versification.c_str()) != 0)
            throw std::runtime_error("cannot create the test module " + bible.name);
        // The last argument turns off SWORD's search of the user's home folder, so a module
        // installed there cannot mix with the test's own.
        sword::SWMgr manager(m_folder.c_str(), true, nullptr, false, false);
        sword::SWModule* module = manager.getModule(bible.name.c_str());
        if (!module) throw std::runtime_error("cannot open the test module " + bible.name);
        for (const auto& [reference, text] : bible.verses) {
            // The entry goes to wherever the module's key stands, so the key has to move before
            // setEntry.
            module->getKey()->setText(reference.c_str());
            module->setEntry(text.c_str(), static_cast<long>(text.size()));
        }
    }

    void AddCommentary(const std::string& name) {
        std::string dataPath = "modules/comments/rawcom/" + name + "/";
        std::filesystem::create_directories(m_folder / dataPath);
        WriteConf(name, "[" + name + "]\nDataPath=./" + dataPath + "\nModDrv=RawCom\nSourceType=OSIS\n");
        sword::RawCom::createModule((m_folder / dataPath).c_str());
    }

    void AddDictionary(const std::string& name) {
        std::string dataPath = "modules/lexdict/rawld/" + name + "/";
        std::filesystem::create_directories(m_folder / dataPath);
        // For this driver DataPath ends in the file name without its extension, not in a folder:
        // name "Lex" gives .../Lex/Lex, which stands for Lex.idx and Lex.dat.
        WriteConf(name,
                  "[" + name + "]\nDataPath=./" + dataPath + name + "\nModDrv=RawLD\nSourceType=OSIS\n");
        // An empty dictionary is its two empty files (libsword's RawLD::createModule leaks).
        std::ofstream index((m_folder / dataPath / (name + ".idx")).string(), std::ios::binary);
        std::ofstream data((m_folder / dataPath / (name + ".dat")).string(), std::ios::binary);
    }

private:
    void WriteConf(const std::string& name, const std::string& conf) {
        // The stream closes on return, which flushes the conf before a caller opens the library.
        std::ofstream out(m_folder / "mods.d" / (name + ".conf"), std::ios::binary);
        out << conf;
    }

    std::filesystem::path m_folder;
};

}  // namespace quillpress::testing
