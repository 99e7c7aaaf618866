#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

// A raw deflate stream made as its input comes, tuned for the long, repetitive XML of a
// spreadsheet's sheet: one probe of a hash of four bytes finds a match, which is taken as found
// and skipped whole (no search for a longer one), and each block's codes are built from what it
// holds. That costs a third of a general-purpose compressor's fastest level for about the same
// size on such text; any input is still compressed correctly, only less well.
//
// What the stream holds so far is appended to the caller's buffer as blocks complete; `finish`
// ends the stream, after which the next `write` begins a new one.
class DeflateStream {
public:
    DeflateStream();

    void write(const char *data, qsizetype size, QByteArray &out);
    void finish(QByteArray &out);

private:
    static constexpr int HashBits = 15;
    static constexpr int BlockSymbols = 16384;

    void encode(qsizetype end, QByteArray &out);
    void slide();
    void literal(uint8_t byte);
    void match(int length, int distance);
    void emitBlock(bool last, QByteArray &out);
    void reset();

    std::vector<uint8_t> m_buffer; // the window kept for matches, then the input not encoded
    qsizetype m_filled = 0;        // bytes of the buffer in use
    qsizetype m_encoded = 0;       // bytes of the buffer encoded
    uint32_t m_base = 0;           // the stream's offset of the buffer's first byte
    std::vector<uint32_t> m_heads; // by hash, the stream offset where those bytes were last seen

    // The pending block: literals as their byte, matches as a flag, length - 3 and distance - 1.
    std::array<uint32_t, BlockSymbols> m_symbols{};
    int m_symbolCount = 0;
    std::array<uint32_t, 286> m_literalCounts{};
    std::array<uint32_t, 30> m_distanceCounts{};

    // Bits not yet a whole output word, lowest first.
    uint64_t m_bits = 0;
    int m_bitCount = 0;
};
