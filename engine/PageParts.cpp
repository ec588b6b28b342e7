#include "engine/PageParts.h"

#include "engine/PageNames.h"

namespace quillpress {
namespace {
const std::string Q = "\"";
const std::string CRLF = "\r\n";
}  // namespace

std::string LinkBack(const CompileOptions& options, int size, std::string_view fontName) {
    if (options.UseStyleSheet) return options.LinkBackHtml;
    return "<br><p><font face=" + Q + std::string(fontName) + Q + " size=" + Q + std::to_string(size) + Q +
           "><a href=" + Q + options.RootAddress + Q + ">" + options.LinkBackHtml + "</a></font></p>";
}

std::string ChapterLinks(const CompileOptions& options, std::string_view bookName, int bookNumber) {
    std::string text = options.UseStyleSheet ? "" : "<p align=" + Q + options.LinkAlignment + Q + ">";
    const int chapters = BookEntry(options.BookChapters, bookNumber);
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        text += "[<a href=" + Q + PageFileName(bookName, bookNumber, chapter, options.Use83) + Q + ">" +
                std::to_string(chapter) + "</a>] " + CRLF;
    }
    if (options.UseStyleSheet) return "<h3>" + text + "</h3>";
    return text + "</font></p>";
}

std::string BodyTag(const CompileOptions& options) {
    if (options.UseStyleSheet) return "<body>";
    std::string tag = options.BodyLinkAttributes.empty() ? "<body " : options.BodyLinkAttributes + " ";
    if (options.UseBackground) {
        tag += "background=" + Q + options.BackImage + Q;
        if (options.WaterMark) tag += " bgproperties=" + Q + "fixed" + Q;
        tag += " ";
    }
    tag += "bgcolor=" + Q + "#" + options.BackColourHex + Q + " text=" + Q + "#" + options.ForeColourHex + Q;
    return tag + ">";
}

std::string BoldAndItalic(const CompileOptions& options, std::string heading) {
    // A bold page keeps its "<B>" open until EndPage; otherwise only the heading is bold.
    heading = options.FontBold ? "<B>" + heading : "<B>" + heading + "</B>";
    if (options.FontItalic) heading = "<I>" + heading;
    return heading;
}

std::string CreditFooter(const CompileOptions& options) {
    const std::string product = options.ProductPageAddress;
    const std::string home = options.HomePageAddress;
    if (options.UseStyleSheet) {
        return "<address align=" + Q + "center" + Q + "><font face=" + Q + "Verdana" + Q +
               ">Created with <a href=" + Q + product + Q + ">Quillpress</a> by <a href=" + Q + home + Q +
               ">Lumenstack</a></font></address><br>";
    }
    const std::string smallFont = "<font face=" + Q + "Verdana" + Q + " size=" + Q + "1" + Q + ">";
    return "<p align=" + Q + "center" + Q + ">" + smallFont + "Created with <a href=" + Q + product + Q +
           ">" + smallFont + "Quillpress</a> by <a href=" + Q + home + Q + ">" + smallFont +
           "Lumenstack</a></font></p><br>";
}

}  // namespace quillpress
