#pragma once

#include <string>
#include <string_view>

namespace quillpress {

// A per-user store of text values addressed by application, section and key. Reading never
// creates anything; a missing key gives the reader's default.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string Read(std::string_view application, std::string_view section, std::string_view key,
                             std::string_view missing) const = 0;
    // Throws Failure when the value cannot be stored; the previous store stays intact.
    virtual void Write(std::string_view application, std::string_view section, std::string_view key,
                       std::string_view value) = 0;
    // Removes everything stored under the application name.
    virtual void Remove(std::string_view application) = 0;
};

inline constexpr std::string_view ProgramApplication = "Quillpress";
inline constexpr std::string_view ProgramSection = "Keys";
inline constexpr std::string_view HostApplication = "Lumenstack";
inline constexpr std::string_view HostSection = "Module_Path";

}  // namespace quillpress
