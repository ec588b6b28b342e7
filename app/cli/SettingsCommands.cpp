#include "app/cli/SettingsCommands.h"

#include <iomanip>
#include <optional>
#include <ostream>

#include "app/cli/OverlaySettingsStore.h"
#include "engine/CompileOptions.h"
#include "errors/Failure.h"
#include "settings/IniSettingsStore.h"
#include "settings/Keys.h"
#include "settings/MemorySettingsStore.h"
#include "ui/Application.h"
#include "ui/console/ConsoleToolkit.h"

namespace quillpress {
namespace {

// Stands in for a key that is not stored; no text of the windows holds a NUL byte.
constexpr std::string_view NotStored{"\0not stored\0", 12};

std::string KnownKeys() {
    size_t count = 0;
    const KeyDefinition* keys = AllKeys(count);
    std::string list;
    for (size_t i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(keys[i].name);
    return list;
}

const KeyDefinition* KnownKey(const std::string& name, const CliEnvironment& environment) {
    const KeyDefinition* key = FindKey(name);
    if (!key)
        environment.err << "quillpress-cli: unknown key \"" << name << "\"; the keys are: " << KnownKeys()
                        << '\n';
    return key;
}

// A value of several lines is listed on one line, its line ends spelled out.
std::string OneLine(const std::string& value) {
    std::string line;
    for (char c : value) {
        if (c == '\r')
            line += "\\r";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\\')
            line += "\\\\";
        else
            line += c;
    }
    return line;
}

const char* KindName(KeyKind kind) {
    switch (kind) {
        case KeyKind::CheckBox:
            return "a check box state: 0, 1 or 2";
        case KeyKind::Boolean:
            return "True or False";
        case KeyKind::Colour:
            return "a colour: decimal, red in the lowest byte";
        case KeyKind::FontSize:
            return "a font size in points, from 1 to 1638";
        case KeyKind::SmallNumber:
            return "a whole number";
        case KeyKind::Text:
            return "a text";
    }
    return "";
}

// True when the windows can read the text as the key's value: the same conversions run as at
// start-up and in a compile, so that no stored value makes every later run fail.
bool Converts(const KeyDefinition& key, const std::string& value) {
    MemorySettingsStore probe;
    probe.Write(ProgramApplication, ProgramSection, key.name, value);
    try {
        // The link-back dialog reads its size as text, more strictly than a small number.
        if (key.name == keys::LinkBackSize.name) LinkBackSizeOf(ReadText(probe, key));
        switch (key.kind) {
            case KeyKind::CheckBox: {
                const auto state = ReadCheckBox(probe, key);
                return state >= 0 && state <= 2;
            }
            case KeyKind::Boolean:
                ReadBoolean(probe, key);
                break;
            case KeyKind::Colour:
                ReadColour(probe, key);
                break;
            case KeyKind::FontSize: {
                // The sample text and the pages give the size as an HTML font size; a size of
                // no points, or fewer, gives pages a negative one. 1638 is the largest size the
                // font choosers offer.
                const float points = ReadFontSize(probe, key);
                HtmlSizeOf(points);
                return points >= 1 && points <= 1638;
            }
            case KeyKind::SmallNumber:
                ReadSmallNumber(probe, key);
                break;
            case KeyKind::Text:
                break;
        }
    } catch (const Failure&) {
        return false;
    }
    return true;
}

// Passes everything on to the store and keeps the failure of a removal, which Restore ALL
// Defaults itself ignores (it goes on with its next step).
class RemovalWatch : public SettingsStore {
public:
    explicit RemovalWatch(SettingsStore& store) : m_store(store) {}
    std::string Read(std::string_view application, std::string_view section, std::string_view key,
                     std::string_view missing) const override {
        return m_store.Read(application, section, key, missing);
    }
    void Write(std::string_view application, std::string_view section, std::string_view key,
               std::string_view value) override {
        m_store.Write(application, section, key, value);
    }
    void Remove(std::string_view application) override {
        try {
            m_store.Remove(application);
        } catch (const Failure& failure) {
            removalFailure = failure;
            throw;
        }
    }

    std::optional<Failure> removalFailure;

private:
    SettingsStore& m_store;
};

}  // namespace

bool SettingsReadable(const IniSettingsStore& store, std::string_view application,
                      const CliEnvironment& environment) {
    try {
        store.CheckReadable(application);
        return true;
    } catch (const Failure& failure) {
        environment.err << "quillpress-cli: cannot read the settings file \"" << store.FilePath(application)
                        << "\": " << failure.description() << " (error " << failure.number() << ")\n";
        return false;
    }
}

int ListSettings(const SettingsStore& store, const CliEnvironment& environment) {
    size_t count = 0;
    const KeyDefinition* keys = AllKeys(count);
    size_t width = 0;
    for (size_t i = 0; i < count; ++i) width = std::max(width, keys[i].name.size());
    for (size_t i = 0; i < count; ++i) {
        const KeyDefinition& key = keys[i];
        std::string value = store.Read(ProgramApplication, ProgramSection, key.name, NotStored);
        const bool stored = value != NotStored;
        if (!stored) value = std::string(key.missing);
        environment.out << std::left << std::setw(static_cast<int>(width)) << key.name << " = "
                        << OneLine(value) << (stored ? "" : "   (default)") << '\n';
    }
    return ExitDone;
}

int GetSetting(const SettingsStore& store, const std::string& name, const CliEnvironment& environment) {
    const KeyDefinition* key = KnownKey(name, environment);
    if (!key) return ExitUsage;
    environment.out << ReadText(store, *key) << '\n';
    return ExitDone;
}

int SetSetting(SettingsStore& store, const std::string& name, const std::string& value,
               const CliEnvironment& environment) {
    const KeyDefinition* key = KnownKey(name, environment);
    if (!key) return ExitUsage;
    if (!Converts(*key, value)) {
        environment.err << "quillpress-cli: \"" << value << "\" is not a value of key " << key->name
                        << ": it takes " << KindName(key->kind) << '\n';
        return ExitUsage;
    }
    try {
        WriteText(store, *key, value);
    } catch (const Failure& failure) {
        environment.err << "quillpress-cli: cannot store " << key->name << ": " << failure.description()
                        << " (error " << failure.number() << ")\n";
        return ExitStopped;
    }
    return ExitDone;
}

int ResetSettings(bool yes, const CliEnvironment& environment) {
    IniSettingsStore iniStore(environment.configFolder);
    RemovalWatch store(iniStore);
    // The host's settings are only read; the override keeps them from any write.
    HostFolderOverride hostStore(iniStore, std::nullopt, std::nullopt);
    ConsoleToolkit console({environment.in, environment.out, environment.err, environment.inIsTerminal,
                            environment.errIsTerminal, environment.terminalWidth});
    if (yes) console.PresetAnswer("Restore Factory Settings", Answer::Yes);
    Application app(console, store, hostStore, environment.programFolder());
    // The button needs no start-up: a host that cannot be read must not keep a user from
    // wiping the settings.
    try {
        app.intents().RestoreAllDefaults();
    } catch (const ProgramEnd&) {
        if (!store.removalFailure) return ExitDone;
        const Failure& failure = *store.removalFailure;
        environment.err << "quillpress-cli: the settings were not reset: cannot remove \""
                        << iniStore.FilePath(ProgramApplication) << "\": " << failure.description()
                        << " (error " << failure.number() << ")\n";
        return ExitStopped;
    }
    environment.err << "quillpress-cli: nothing was reset\n";
    return ExitStopped;
}

}  // namespace quillpress
