#pragma once

// Two stores for a run whose choices must not outlive it.
//
// OverlaySettingsStore reads through to a store that it never changes: this run's writes and
// removals are kept in memory and win over what the underlying store holds, so the windows
// behave as if every write had happened while nothing reaches the disk.
//
// HostFolderOverride answers the host's two folder keys with the folders given for this run
// (when given) and reads everything else from the host's store. It never writes.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "settings/SettingsStore.h"

namespace quillpress {

class OverlaySettingsStore : public SettingsStore {
public:
    explicit OverlaySettingsStore(const SettingsStore& underlying) : m_underlying(underlying) {}

    std::string Read(std::string_view application, std::string_view section, std::string_view key,
                     std::string_view missing) const override;
    void Write(std::string_view application, std::string_view section, std::string_view key,
               std::string_view value) override;
    void Remove(std::string_view application) override;

    // How many writes this run kept away from the underlying store.
    size_t heldWrites() const { return m_written.size(); }

private:
    using Address = std::tuple<std::string, std::string, std::string>;  // lower-cased names
    static Address AddressOf(std::string_view application, std::string_view section, std::string_view key);

    const SettingsStore& m_underlying;
    std::map<Address, std::string> m_written;
    std::set<std::string> m_removed;  // lower-cased application names
};

class HostFolderOverride : public SettingsStore {
public:
    HostFolderOverride(const SettingsStore& hostStore, std::optional<std::string> hostPath,
                       std::optional<std::string> modulePath)
        : m_hostStore(hostStore), m_hostPath(std::move(hostPath)), m_modulePath(std::move(modulePath)) {}

    std::string Read(std::string_view application, std::string_view section, std::string_view key,
                     std::string_view missing) const override;
    // The host's settings are never written: throws Failure (70, Permission denied).
    void Write(std::string_view, std::string_view, std::string_view, std::string_view) override;
    void Remove(std::string_view) override;

private:
    const SettingsStore& m_hostStore;
    std::optional<std::string> m_hostPath;
    std::optional<std::string> m_modulePath;
};

}  // namespace quillpress
