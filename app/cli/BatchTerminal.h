#pragma once

// The error stream of a batch compile, shared by its threads. Messages arrive whole, each line
// with its translation's name in front, and are never interleaved; on a terminal one progress
// line stays below them: a bar of the pages done of all pages, and the translations finished.

#include <atomic>
#include <chrono>
#include <iosfwd>
#include <mutex>
#include <streambuf>
#include <string>
#include <string_view>

namespace quillpress {

class BatchTerminal {
public:
    BatchTerminal(std::ostream& err, bool isTerminal, int width);

    // Prints the lines (each ended by "\n"), each after `prefix`, in one piece.
    void Print(std::string_view prefix, std::string_view lines);

    bool drawsProgress() const { return m_isTerminal; }
    // What the progress line counts against; set before the threads start.
    void SetTotals(long pages, int translations);
    // Chapter pages done since the last call of the thread (may be negative to correct a count).
    void AddPages(long pages);
    void TranslationFinished();
    // Takes the progress line away, so that what follows starts on a clean line.
    void EndProgress();

private:
    void DrawLocked(bool force);
    void EraseLocked();

    std::mutex m_mutex;
    std::ostream& m_err;
    const bool m_isTerminal;
    const int m_width;
    std::atomic<long> m_pagesDone{0};
    std::atomic<int> m_finished{0};
    long m_pagesTotal = 0;
    int m_translations = 0;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_lastDraw{};
};

// A stream buffer that hands what is written to the terminal at each flush, every complete line
// after `prefix`: the console writes one message and then flushes, so a message is printed in
// one piece. What is left without a line end at the end is printed with one.
class PrefixedBuffer : public std::streambuf {
public:
    PrefixedBuffer(BatchTerminal& terminal, std::string prefix)
        : m_terminal(terminal), m_prefix(std::move(prefix)) {}
    ~PrefixedBuffer() override;
    PrefixedBuffer(const PrefixedBuffer&) = delete;
    PrefixedBuffer& operator=(const PrefixedBuffer&) = delete;

    // While muted, what is written is dropped.
    void Mute(bool muted) { m_muted = muted; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    BatchTerminal& m_terminal;
    std::string m_prefix;
    std::string m_pending;
    bool m_muted = false;
};

// An output stream that keeps nothing.
class DiscardBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

}  // namespace quillpress
