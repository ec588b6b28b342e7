/*
 * Cuts the filter text into description and pattern pairs and rebuilds each pair as one Qt name
 * filter, so "Images|*.gif;*.jpg" becomes "Images (*.gif *.GIF *.jpg *.JPG)".
 */
#include "ui/qt/FileFilter.h"

#include "ui/qt/QtText.h"

namespace quillpress::qt {

FileFilters ToQtFilters(std::string_view filter) {
    const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
    FileFilters result;
    // A last description without a pattern part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        for (const QString& raw : parts[i + 1].split(QLatin1Char(';'))) {
            const QString pattern = raw.trimmed();
            if (pattern.isEmpty()) continue;
            if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            patterns << pattern;
            if (pattern.toUpper() != pattern) patterns << pattern.toUpper();
        }
        // "*.gif;*.GIF" would otherwise list the upper-case form twice.
        patterns.removeDuplicates();
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        result.filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                              QLatin1Char(')');
    }
    // An empty text splits into one empty part, which makes no pair, so the list still gets one
    // entry.
    if (result.filters.isEmpty()) result.filters << QStringLiteral("All Files (*)");
    return result;
}

}  // namespace quillpress::qt
