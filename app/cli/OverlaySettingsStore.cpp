/*
 * Implements two layers over a settings store that is only read. The overlay answers from its own
 * writes first, then from its removals, and only then from the store below; the folder override
 * answers two keys itself and refuses every change.
 */
#include "app/cli/OverlaySettingsStore.h"

#include "errors/Failure.h"
#include "platform/TextCase.h"
#include "settings/Keys.h"

namespace quillpress {

// The INI store matches names without regard to ASCII letter case; the overlay does the same,
// so a key written as "cbolang" is read back as "cboLang".
OverlaySettingsStore::Address OverlaySettingsStore::AddressOf(std::string_view application,
                                                              std::string_view section,
                                                              std::string_view key) {
    return {ToLowerAscii(application), ToLowerAscii(section), ToLowerAscii(key)};
}

std::string OverlaySettingsStore::Read(std::string_view application, std::string_view section,
                                       std::string_view key, std::string_view missing) const {
    // Written values are looked up before removals, so a value written after its application was
    // removed is found.
    if (auto found = m_written.find(AddressOf(application, section, key)); found != m_written.end())
        return found->second;
    // A removal hides all that the underlying store holds for the application, though the store
    // itself still has it.
    if (m_removed.count(ToLowerAscii(application))) return std::string(missing);
    return m_underlying.Read(application, section, key, missing);
}

void OverlaySettingsStore::Write(std::string_view application, std::string_view section, std::string_view key,
                                 std::string_view value) {
    m_written[AddressOf(application, section, key)] = std::string(value);
}

// The mark stays for the rest of the run. After removing an application and writing its key a as
// 1, a reads 1 while every other key of it reads as missing.
void OverlaySettingsStore::Remove(std::string_view application) {
    const std::string name = ToLowerAscii(application);
    m_removed.insert(name);
    // Erasing gives the next valid position, so the walk goes on without using an erased one.
    for (auto it = m_written.begin(); it != m_written.end();)
        it = std::get<0>(it->first) == name ? m_written.erase(it) : std::next(it);
}

std::string HostFolderOverride::Read(std::string_view application, std::string_view section,
                                     std::string_view key, std::string_view missing) const {
    // Application, section and key must all match before a given folder is used; it then wins over
    // whatever the host's store holds.
    if (EqualIgnoringAsciiCase(application, HostApplication) &&
        EqualIgnoringAsciiCase(section, HostSection)) {
        if (m_hostPath && EqualIgnoringAsciiCase(key, keys::LumenstackPath.name)) return *m_hostPath;
        if (m_modulePath && EqualIgnoringAsciiCase(key, keys::ModulePath.name)) return *m_modulePath;
    }
    return m_hostStore.Read(application, section, key, missing);
}

void HostFolderOverride::Write(std::string_view, std::string_view, std::string_view, std::string_view) {
    throw Failure(FailureNumber::PermissionDenied);
}

void HostFolderOverride::Remove(std::string_view) { throw Failure(FailureNumber::PermissionDenied); }

}  // namespace quillpress
