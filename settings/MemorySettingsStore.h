/*
 * Keeps settings in one map keyed by the triple of application, section and key, which Write fills
 * or overwrites, Read and Has look up, and Remove empties for one application. Names match byte
 * for byte, unlike in the INI store, so "Font" and "font" are two entries.
 */
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "settings/SettingsStore.h"

namespace quillpress {

// A store that lives in memory only: for tests and for runs that must leave no trace.
class MemorySettingsStore : public SettingsStore {
public:
    std::string Read(std::string_view application, std::string_view section, std::string_view key,
                     std::string_view missing) const override {
        // find, unlike the index operator, adds no entry for an absent key. A stored empty text is
        // returned as such, not replaced by the default.
        auto it = m_values.find({std::string(application), std::string(section), std::string(key)});
        return it == m_values.end() ? std::string(missing) : it->second;
    }
    void Write(std::string_view application, std::string_view section, std::string_view key,
               std::string_view value) override {
        m_values[{std::string(application), std::string(section), std::string(key)}] = std::string(value);
    }
    void Remove(std::string_view application) override {
        for (auto it = m_values.begin(); it != m_values.end();)
            it = std::get<0>(it->first) == application ? m_values.erase(it) : std::next(it);
    }
    bool Has(std::string_view application, std::string_view section, std::string_view key) const {
        return m_values.count({std::string(application), std::string(section), std::string(key)}) != 0;
    }
    size_t size() const { return m_values.size(); }

private:
    std::map<std::tuple<std::string, std::string, std::string>, std::string> m_values;
};

}  // namespace quillpress
