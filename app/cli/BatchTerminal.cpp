/*
 * Puts messages of several threads and one redrawn progress line onto a single stream without
 * mixing them. A PrefixedBuffer collects what its stream writes and at each flush passes the
 * complete lines to Print, which erases the progress line, writes the text and draws the line
 * again under one mutex. The page and translation counts are atomic, so threads add to them before
 * they take that lock.
 */
#include "app/cli/BatchTerminal.h"

#include <ostream>

#include "ui/console/ProgressLine.h"

namespace quillpress {
namespace {

// Often enough to look alive, seldom enough that drawing never slows a compile down.
constexpr std::chrono::milliseconds RedrawEvery{100};

}  // namespace

BatchTerminal::BatchTerminal(std::ostream& err, bool isTerminal, int width)
    : m_err(err), m_isTerminal(isTerminal), m_width(width) {}

void BatchTerminal::Print(std::string_view prefix, std::string_view lines) {
    std::string text;
    text.reserve(lines.size() + prefix.size() * 4);
    for (size_t start = 0; start < lines.size();) {
        size_t end = lines.find('\n', start);
        // A last line without "\n" ends at the last character, so start then reaches the size and
        // the loop stops.
        if (end == std::string_view::npos) end = lines.size() - 1;
        text += prefix;
        text += lines.substr(start, end - start + 1);
        start = end + 1;
    }
    std::lock_guard lock(m_mutex);
    EraseLocked();
    m_err << text << std::flush;
    DrawLocked(true);
}

void BatchTerminal::SetTotals(long pages, int translations) {
    std::lock_guard lock(m_mutex);
    m_pagesTotal = pages;
    m_translations = translations;
}

void BatchTerminal::AddPages(long pages) {
    if (!m_isTerminal) return;
    // Counted before the lock is tried, so a skipped drawing loses no pages: the next one shows
    // them.
    m_pagesDone += pages;
    // A thread that finds another drawing leaves the line to it.
    std::unique_lock lock(m_mutex, std::try_to_lock);
    if (lock) DrawLocked(false);
}

void BatchTerminal::TranslationFinished() {
    ++m_finished;
    if (!m_isTerminal) return;
    std::lock_guard lock(m_mutex);
    DrawLocked(true);
}

void BatchTerminal::EndProgress() {
    std::lock_guard lock(m_mutex);
    EraseLocked();
}

void BatchTerminal::DrawLocked(bool force) {
    // Until SetTotals has given a number of translations there is nothing to count against, and no
    // line is drawn.
    if (!m_isTerminal || m_translations == 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - m_lastDraw < RedrawEvery) return;
    m_lastDraw = now;
    ProgressState state;
    state.pagesTotal = static_cast<int>(m_pagesTotal);
    state.pagesDone = static_cast<int>(m_pagesDone.load());
    state.what = std::to_string(m_finished.load()) + "/" + std::to_string(m_translations) + " translations";
    // "\r" returns to the line's start and "\x1b[K" clears what a longer earlier text left behind.
    m_err << '\r' << RenderProgress(state, m_width - 1) << "\x1b[K" << std::flush;
    m_shown = true;
}

void BatchTerminal::EraseLocked() {
    if (!m_shown) return;
    m_err << "\r\x1b[K";
    m_shown = false;
}

PrefixedBuffer::~PrefixedBuffer() {
    sync();
    if (!m_pending.empty() && !m_muted) m_terminal.Print(m_prefix, m_pending + "\n");
}

PrefixedBuffer::int_type PrefixedBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof()) && !m_muted)
        m_pending += traits_type::to_char_type(c);
    // not_eof turns even an eof argument into a success value; returning eof would put the stream
    // into a failed state.
    return traits_type::not_eof(c);
}

std::streamsize PrefixedBuffer::xsputn(const char* text, std::streamsize count) {
    if (!m_muted) m_pending.append(text, static_cast<size_t>(count));
    return count;
}

int PrefixedBuffer::sync() {
    // With "a\nb" pending, "a\n" is printed and "b" waits for its line end or the destructor.
    const size_t end = m_pending.rfind('\n');
    if (end == std::string::npos) return 0;
    m_terminal.Print(m_prefix, std::string_view(m_pending).substr(0, end + 1));
    m_pending.erase(0, end + 1);
    return 0;
}

}  // namespace quillpress
