/*
 * Builds HTML fragments from the compile's options as strings and keeps nothing between calls.
 * UseStyleSheet chooses between plain tags and ones that carry fonts and colours; only the
 * heading's bold and italic ignore it. Some tags stay open across pieces, so the caller's order of
 * writing matters.
 */
#include "engine/PageParts.h"

#include "engine/PageNames.h"
#include "platform/TextPieces.h"

namespace quillpress {

std::string LinkBack(const CompileOptions& options, int size, std::string_view fontName) {
    if (options.UseStyleSheet) return options.LinkBackHtml;
    std::string text = "<br><p><font face=\"";
    text.append(fontName).append("\" size=\"").append(std::to_string(size)).append("\"><a href=\"");
    text.append(options.RootAddress).append("\">").append(options.LinkBackHtml).append("</a></font></p>");
    return text;
}

std::string ChapterLinks(const CompileOptions& options, std::string_view bookName, int bookNumber) {
    std::string text = options.UseStyleSheet ? "" : "<p align=" + Q + options.LinkAlignment + Q + ">";
    // BookEntry throws for a bad book number before any link is made; a count of 0 leaves the
    // wrapper with no links in it.
    const int chapters = BookEntry(options.BookChapters, bookNumber);
    // One namer serves the whole row, so a book of 50 chapters has its name lower-cased once, not
    // 50 times.
    PageFileNamer names;
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        text += "[<a href=" + Q + names.Name(bookName, bookNumber, chapter, options.Use83) + Q + ">" +
                std::to_string(chapter) + "</a>] " + CRLF;
    }
    if (options.UseStyleSheet) return "<h3>" + text + "</h3>";
    return text + "</font></p>";
}

std::string BodyTag(const CompileOptions& options) {
    if (options.UseStyleSheet) return "<body>";
    // BodyLinkAttributes replaces the start of the tag, so it must itself open the body tag and
    // leave it unclosed: the closing bracket is added at the end.
    std::string tag = options.BodyLinkAttributes.empty() ? "<body " : options.BodyLinkAttributes + " ";
    if (options.UseBackground) {
        tag += "background=" + Q + options.BackImage + Q;
        // WaterMark counts only together with UseBackground.
        if (options.WaterMark) tag += " bgproperties=" + Q + "fixed" + Q;
        tag += " ";
    }
    // The hex colours are stored without "#": "FFFFFF" becomes "#FFFFFF" here.
    tag += "bgcolor=" + Q + "#" + options.BackColourHex + Q + " text=" + Q + "#" + options.ForeColourHex + Q;
    return tag + ">";
}

// With italic on and bold off, the heading opens both tags but `after` closes just the bold one;
// the italic tag is still open after the heading.
Around BoldAndItalic(const CompileOptions& options) {
    // A bold page keeps its "<B>" open until EndPage; otherwise only the heading is bold.
    return {options.FontItalic ? "<I><B>" : "<B>", options.FontBold ? "" : "</B>"};
}

// Built by appending: every page ends with it.
std::string CreditFooter(const CompileOptions& options) {
    const std::string& product = options.ProductPageAddress;
    const std::string& home = options.HomePageAddress;
    std::string footer;
    if (options.UseStyleSheet) {
        footer.append("<address align=\"center\"><font face=\"Verdana\">Created with <a href=\"");
        footer.append(product);
        footer.append("\">Quillpress</a> by <a href=\"").append(home);
        footer.append("\">Lumenstack</a></font></address><br>");
        return footer;
    }
    const std::string_view smallFont = "<font face=\"Verdana\" size=\"1\">";
    footer.append("<p align=\"center\">").append(smallFont).append("Created with <a href=\"").append(product);
    footer.append("\">").append(smallFont).append("Quillpress</a> by <a href=\"").append(home);
    footer.append("\">").append(smallFont).append("Lumenstack</a></font></p><br>");
    return footer;
}

}  // namespace quillpress
