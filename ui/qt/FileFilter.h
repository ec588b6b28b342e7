#pragma once

// The file chooser's filter text ("description|pattern|description|pattern...", blanks
// belonging to the text) in Qt's form, "description (patterns)". Blanks around descriptions
// and patterns are dropped; several patterns of one pair (separated by ";") become one list;
// "*.*" means every file, which is "*" here; each pattern also matches its upper-case form,
// since the file names of images made on other systems often are upper-case.

#include <QStringList>
#include <string_view>

namespace quillpress::qt {

struct FileFilters {
    QStringList filters;
};

FileFilters ToQtFilters(std::string_view filter);

}  // namespace quillpress::qt
