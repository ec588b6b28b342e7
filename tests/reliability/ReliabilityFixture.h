#pragma once

// A site on the real file system for the fault tests: a sentinel folder that holds the output
// folder and a file of its own, a program folder with the stylesheet template, and a small
// translation (text file and chapter index) written on demand. Plus a seam over the engine's
// output-folder interface that lets a test act before the Nth file is created or put in place.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/CompileDriver.h"
#include "engine/OutputFiles.h"
#include "errors/ErrorReport.h"
#include "reliability/CompileHarness.h"
#include "support/RecordingUserInterface.h"
#include "support/TempFolder.h"

namespace quillpress::reliability {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RecordingUserInterface;

// Verses per chapter, chapters per book: {{2, 1}, {3}} is book 1 with chapters of 2 and 1
// verses, then book 2 with one chapter of 3 verses.
using Shape = std::vector<std::vector<int>>;

// The text file of a translation of that shape, each verse "Verse <book>:<chapter>:<verse>"
// followed by `padding`.
inline std::string TextOf(const Shape& shape, const std::string& padding = "") {
    std::string text;
    for (size_t b = 0; b < shape.size(); ++b)
        for (size_t c = 0; c < shape[b].size(); ++c)
            for (int v = 1; v <= shape[b][c]; ++v) {
                const std::string at =
                    std::to_string(b + 1) + "\t" + std::to_string(c + 1) + "\t" + std::to_string(v);
                text += "x\t" + at + "\tVerse " + std::to_string(b + 1) + ":" + std::to_string(c + 1) + ":" +
                        std::to_string(v) + padding + "\r\n";
            }
    return text;
}

// Its chapter index: one record of seven fields per chapter.
inline std::string IndexOf(const Shape& shape) {
    std::string index;
    for (size_t b = 0; b < shape.size(); ++b)
        for (size_t c = 0; c < shape[b].size(); ++c)
            index += "0,0," + std::to_string(b + 1) + "," + std::to_string(c + 1) + "," +
                     std::to_string(shape[b][c]) + ",0,0\r\n";
    return index;
}

// The pages a compile of that shape writes, with the harness's book names and long names.
inline std::vector<std::string> PageNamesOf(const Shape& shape) {
    std::vector<std::string> names;
    for (size_t b = 0; b < shape.size(); ++b)
        for (size_t c = 0; c < shape[b].size(); ++c)
            names.push_back("book_" + std::to_string(b + 1) + "_" + std::to_string(c + 1) + ".html");
    return names;
}

// The extra information of a report text (the lines between "Extra Info" and the empty line).
inline std::string ExtraInfo(const std::string& report) {
    const std::string head = "Extra Info   : \r\n";
    const std::string tail = "\r\n\r\nIf the error persists";
    const size_t from = report.find(head);
    const size_t to = report.rfind(tail);
    if (from == std::string::npos || to == std::string::npos || to < from + head.size()) return "<none>";
    return report.substr(from + head.size(), to - from - head.size());
}

inline int ErrorNumber(const std::string& report) {
    const std::string head = "Error Number : ";
    const size_t at = report.find(head);
    return at == std::string::npos ? -1 : std::stoi(report.substr(at + head.size()));
}

// The regular files of a folder and their contents; temporary files included, so a test sees
// any that stayed behind.
inline std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && !entry.is_symlink())
            files[entry.path().filename().string()] = ReadFile(entry.path());
    return files;
}

// The engine's own output-folder interface with a hook before each creation and before each file
// is put in place (numbered from 1). A hook may change the file system or throw a Failure.
class SeamOutputFiles : public OutputFiles {
public:
    std::function<void(int)> beforeCreate = [](int) {};
    std::function<void(int)> beforePlacing = [](int) {};
    std::vector<std::string> created;  // names, in order
    std::vector<std::string> removed;

    FolderLock Claim(const std::string& folder) override { return m_files.Claim(folder); }
    std::unique_ptr<OutputFile> Create(const std::string& folder, const std::string& name) override {
        beforeCreate(static_cast<int>(created.size()) + 1);
        created.push_back(name);
        return std::make_unique<File>(*this, m_files.Create(folder, name));
    }
    bool Remove(const std::string& folder, const std::string& name) override {
        removed.push_back(name);
        return m_files.Remove(folder, name);
    }

private:
    struct File : OutputFile {
        File(SeamOutputFiles& owner, std::unique_ptr<OutputFile> inner)
            : m_owner(owner), m_inner(std::move(inner)) {}
        void Write(std::string_view content) override { m_inner->Write(content); }
        // Pages are put in place one at a time, in order, so the count needs no lock.
        void PutInPlace() override {
            m_owner.beforePlacing(++m_owner.m_placed);
            m_inner->PutInPlace();
        }
        SeamOutputFiles& m_owner;
        std::unique_ptr<OutputFile> m_inner;
    };

    PosixOutputFiles m_files;
    int m_placed = 0;
};

class SiteTest : public ::testing::Test {
protected:
    SiteTest() {
        fs::create_directories(output);
        temp.Write("sentinel/keep.txt", "outside the output folder\r\n");
        temp.Write("program/default.css", "body { color: black; }");
    }

    // Writes the translation's two files; returns the choices of a compile of it.
    CompileOptions Translation(const Shape& shape, const std::string& padding = "") {
        WriteHostFiles(TextOf(shape, padding), IndexOf(shape));
        return Choices();
    }
    void WriteHostFiles(const std::string& text, const std::string& index) {
        textFile = temp.Write("host/Bible/HARNESS.TXT", text);
        indexFile = temp.Write("host/Index/HARNESS.TXT.INDEX", index);
    }
    CompileOptions Choices() const {
        return HarnessChoices(output.string() + "/", (temp.path() / "program").string(), textFile);
    }

    // Compiles `choices` through `files`.
    CompileResult Compile(const CompileOptions& choices, OutputFiles& files) {
        HarnessFrontEnd frontEnd(choices, indexFile, ui, reporter);
        return RunCompile(frontEnd, ui, reporter, files);
    }
    CompileResult Compile(const CompileOptions& choices) {
        PosixOutputFiles files;
        return Compile(choices, files);
    }

    // Everything below the scratch folder except the output folder and the host's files.
    TreeSnapshot Outside() const {
        TreeSnapshot tree = Snapshot(temp.path());
        for (auto it = tree.begin(); it != tree.end();)
            it = it->first.starts_with("sentinel/out/") || it->first.starts_with("host/") ? tree.erase(it)
                                                                                          : std::next(it);
        return tree;
    }

    testing::TempFolder temp;
    fs::path sentinel = temp.path() / "sentinel";
    fs::path output = sentinel / "out";
    std::string textFile;
    std::string indexFile;
    RecordingUserInterface ui;
    ErrorReporter reporter{ui, ReportContext{"/opt/quillpress", "https://support.example/"}};
};

}  // namespace quillpress::reliability
