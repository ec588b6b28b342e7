/*
 * Turns a status text into a progress state, and that state into a line of text. ReadProgress
 * starts from the previous state and changes what the new text tells; RenderProgress draws the
 * result. Neither keeps anything between calls, so the caller has to pass the last state back in.
 */
#include "ui/console/ProgressLine.h"

#include <algorithm>
#include <charconv>

namespace quillpress {
namespace {

constexpr std::string_view CompilingPrefix = "Compiling file ";
constexpr std::string_view IndexPrefix = "Building index file";
constexpr std::string_view CleanUpPrefix = "Removing extra HTML .. ";

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

ProgressState ReadProgress(std::string_view statusText, int pagesTotal, const ProgressState& previous) {
    ProgressState state = previous;
    state.pagesTotal = pagesTotal;
    if (StartsWith(statusText, CompilingPrefix)) {
        std::string_view rest = statusText.substr(CompilingPrefix.size());
        int pageCount = 0;
        // When no number can be read, the earlier page count stays and the whole remainder becomes
        // the shown text.
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pageCount);
        if (error == std::errc()) {
            // The count is of pages begun, the index page included (counted in advance with the
            // first page): the pages done are the chapter pages before the one just begun.
            state.pagesDone = std::max(0, pageCount - 2);
            // "Compiling file 5 Genesis" gives pagesDone 3 and leaves "Genesis" once the number
            // and one blank are removed.
            rest.remove_prefix(static_cast<size_t>(end - rest.data()));
            if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        }
        state.what = std::string(rest);
    } else if (StartsWith(statusText, IndexPrefix)) {
        // Fills the bar for the index step; with an unknown total of 0 the earlier count stands.
        state.pagesDone = std::max(state.pagesDone, pagesTotal);
        state.what = "index page";
    } else if (StartsWith(statusText, CleanUpPrefix)) {
        state.what = "removing " + std::string(statusText.substr(CleanUpPrefix.size()));
    } else {
        state.what = std::string(statusText);
    }
    return state;
}

std::string RenderProgress(const ProgressState& state, int width) {
    std::string line;
    if (state.pagesTotal > 0) {
        constexpr int barWidth = 30;
        const int done = std::clamp(state.pagesDone, 0, state.pagesTotal);
        // 7 of 20 pages give 7 * 30 / 20 = 10 marks. The division rounds down, so the bar is full
        // only when every page is done; long long keeps the product from overflowing.
        const int filled = static_cast<int>(static_cast<long long>(done) * barWidth / state.pagesTotal);
        line = "[" + std::string(static_cast<size_t>(filled), '#') +
               std::string(static_cast<size_t>(barWidth - filled), '.') + "] " + std::to_string(done) + "/" +
               std::to_string(state.pagesTotal) + " ";
    }
    line += state.what;
    if (width > 0 && line.size() > static_cast<size_t>(width)) {
        // The width is counted in bytes. line[cut] is the first byte to be dropped; while it is a
        // continuation byte, cut moves back, so the whole character goes.
        size_t cut = static_cast<size_t>(width);
        // Never cut a UTF-8 character in two.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.resize(cut);
    }
    return line;
}

}  // namespace quillpress
