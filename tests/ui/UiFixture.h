#pragma once

// A run of the program on the fixture host installation: an empty program store (unless the
// test fills it first), a program folder with the shipped files, and the scripted toolkit.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "settings/Keys.h"
#include "settings/MemorySettingsStore.h"
#include "support/FixtureInstallation.h"
#include "support/ScriptedToolkit.h"
#include "support/TempFolder.h"
#include "ui/Application.h"

namespace quillpress::testing {

inline std::string Stored(const MemorySettingsStore& store, std::string_view key) {
    return store.Read(ProgramApplication, ProgramSection, key, "<missing>");
}

inline void Store(MemorySettingsStore& store, std::string_view key, std::string_view value) {
    store.Write(ProgramApplication, ProgramSection, key, value);
}

class UiFixture : public ::testing::Test {
protected:
    UiFixture() { UseFixtureInstallation(programFolder.path(), hostStore); }

    // Creates the program's objects (the stores as prepared so far) and runs start-up.
    Application& Start() {
        MakeApp();
        app->Start();
        return *app;
    }
    Application& MakeApp() {
        app = std::make_unique<Application>(ui, store, hostStore, programFolder.path().string());
        return *app;
    }

    // The store as a start-up leaves it: only what the user's actions wrote.
    std::string stored(std::string_view key) const { return Stored(store, key); }
    std::string programFile(const std::string& name) const { return ReadFile(programFolder.path() / name); }

    ScriptedToolkit ui;
    MemorySettingsStore store;
    MemorySettingsStore hostStore;
    TempFolder programFolder;
    std::unique_ptr<Application> app;
};

// What the toolkit does on a click of a check box, then the window's handler.
template <class Handler>
void Click(CheckBox& box, Handler&& handler) {
    box.Toggle();
    handler();
}

}  // namespace quillpress::testing
