#include "app/cli/OverlaySettingsStore.h"

#include "errors/Failure.h"
#include "settings/Keys.h"

namespace quillpress {
namespace {

// The INI store matches names without regard to ASCII letter case; the overlay does the same,
// so a key written as "cbolang" is read back as "cboLang".
std::string Lowered(std::string_view name) {
    std::string lowered(name);
    for (char& c : lowered) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return lowered;
}

bool SameName(std::string_view a, std::string_view b) { return Lowered(a) == Lowered(b); }

}  // namespace

OverlaySettingsStore::Address OverlaySettingsStore::AddressOf(std::string_view application,
                                                              std::string_view section,
                                                              std::string_view key) {
    return {Lowered(application), Lowered(section), Lowered(key)};
}

std::string OverlaySettingsStore::Read(std::string_view application, std::string_view section,
                                       std::string_view key, std::string_view missing) const {
    if (auto found = m_written.find(AddressOf(application, section, key)); found != m_written.end())
        return found->second;
    if (m_removed.count(Lowered(application))) return std::string(missing);
    return m_underlying.Read(application, section, key, missing);
}

void OverlaySettingsStore::Write(std::string_view application, std::string_view section, std::string_view key,
                                 std::string_view value) {
    m_written[AddressOf(application, section, key)] = std::string(value);
}

void OverlaySettingsStore::Remove(std::string_view application) {
    const std::string name = Lowered(application);
    m_removed.insert(name);
    for (auto it = m_written.begin(); it != m_written.end();)
        it = std::get<0>(it->first) == name ? m_written.erase(it) : std::next(it);
}

std::string HostFolderOverride::Read(std::string_view application, std::string_view section,
                                     std::string_view key, std::string_view missing) const {
    if (SameName(application, HostApplication) && SameName(section, HostSection)) {
        if (m_hostPath && SameName(key, keys::LumenstackPath.name)) return *m_hostPath;
        if (m_modulePath && SameName(key, keys::ModulePath.name)) return *m_modulePath;
    }
    return m_hostStore.Read(application, section, key, missing);
}

void HostFolderOverride::Write(std::string_view, std::string_view, std::string_view, std::string_view) {
    throw Failure(FailureNumber::PermissionDenied);
}

void HostFolderOverride::Remove(std::string_view) { throw Failure(FailureNumber::PermissionDenied); }

}  // namespace quillpress
