/*
 * Input gathers in a buffer, is parsed into literals and matches, and leaves as deflate blocks.
 * When the buffer is full and more arrives, write() runs encode() and then slide(), which keeps
 * the last 32768 encoded bytes for matches to refer to. encode() stores symbols and their counts
 * until the block is full, and emitBlock() builds codes from those counts and writes the bits.
 * Blocks do not end on byte boundaries, so the odd bits pass from one block to the next in m_bits.
 * Only finish() sends the tail and the final block, so the output is incomplete until it has run.
 */
#include "common/grid/deflate_stream.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype WindowSize = 32768;
// Input is encoded a chunk at a time, behind the window it may refer to.
constexpr qsizetype ChunkSize = 128 * 1024;
constexpr int HashedBytes = 4; // also the shortest match taken
constexpr int MaxMatch = 258;
// The top bit is free for this: length - 3 takes bits 0-7 of a symbol and distance - 1 takes bits
// 8-22.
constexpr uint32_t MatchFlag = 0x80000000u;
constexpr int EndOfBlock = 256;
constexpr int LiteralSymbols = 286;
constexpr int DistanceSymbols = 30;
constexpr int LengthSymbols = 19;
constexpr int MaxCodeBits = 15;
constexpr int MaxLengthCodeBits = 7;
// The order the code of the code lengths is sent in.
constexpr uint8_t LengthCodeOrder[LengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};
// A block's header and its code-length codes take fewer bytes than this; a symbol at most six.
constexpr qsizetype MostHeaderBytes = 600;
// The longest symbol is a match: 15 + 5 bits for the length and 15 + 13 for the distance, 48 bits
// in all.
constexpr qsizetype MostSymbolBytes = 6;

struct Tables {
    std::array<uint8_t, 256> lengthCode{};   // by length - 3: the length symbol - 257
    std::array<uint16_t, 29> lengthBase{};   // by length symbol - 257
    std::array<uint8_t, 29> lengthExtra{};   // extra bits after it
    std::array<uint8_t, 512> distanceCode{}; // see DistanceCode()
    std::array<uint16_t, 30> distanceBase{};
    std::array<uint8_t, 30> distanceExtra{};
    std::array<uint8_t, 288> fixedLiteralBits{};
    std::array<uint16_t, 288> fixedLiteralCodes{};
    std::array<uint16_t, 30> fixedDistanceCodes{};
};

// Takes bits off the low end of `code` and pushes them in at the low end of the result: 110 in 3
// bits becomes 011.
uint16_t Reversed(uint32_t code, int bits)
{
    uint32_t reversed = 0;
    for (int i = 0; i < bits; ++i, code >>= 1)
        reversed = (reversed << 1) | (code & 1);
    return uint16_t(reversed);
}

// Canonical codes of the lengths, bit-reversed: deflate sends a code's first bit lowest.
void CodesOf(const uint8_t *lengths, int symbols, uint16_t *codes)
{
    std::array<int, MaxCodeBits + 1> perLength{};
    for (int s = 0; s < symbols; ++s)
        ++perLength[lengths[s]];
    // Symbols without a code must not count, or the codes of length 1 would not start at 0.
    perLength[0] = 0;
    std::array<uint32_t, MaxCodeBits + 1> next{};
    // The first code of each length follows the last one of the length before, with a zero bit
    // added. Lengths 1, 2, 2 give next[1] = 0 and next[2] = (0 + 1) << 1 = 2, so the codes are 0,
    // 10 and 11 before reversal.
    uint32_t code = 0;
    for (int bits = 1; bits <= MaxCodeBits; ++bits) {
        code = (code + uint32_t(perLength[bits - 1])) << 1;
        next[bits] = code;
    }
    for (int s = 0; s < symbols; ++s)
        codes[s] = lengths[s] ? Reversed(next[lengths[s]]++, lengths[s]) : 0;
}

Tables MakeTables()
{
    Tables t;
    int base = 3;
    for (int c = 0; c < 28; ++c) {
        t.lengthExtra[c] = uint8_t(c < 8 ? 0 : c / 4 - 1);
        t.lengthBase[c] = uint16_t(base);
        for (int k = 0; k < 1 << t.lengthExtra[c] && base + k <= MaxMatch; ++k)
            t.lengthCode[base + k - 3] = uint8_t(c);
        base += 1 << t.lengthExtra[c];
    }
    // 258 has a symbol of its own, shorter than 227 + 31.
    t.lengthBase[28] = MaxMatch;
    // This must follow the loop, which has already given 258 to symbol 27 as 227 + 31.
    t.lengthCode[MaxMatch - 3] = 28;
    // Distances over 256 can share an entry per 128 because each code from 16 up covers at least
    // 128 of them and starts just after a multiple of 128. Code 16 covers 257-384, which all fall
    // on entry 256 + 2.
    base = 1;
    for (int c = 0; c < DistanceSymbols; ++c) {
        t.distanceExtra[c] = uint8_t(c < 4 ? 0 : c / 2 - 1);
        t.distanceBase[c] = uint16_t(base);
        for (int d = base; d < base + (1 << t.distanceExtra[c]); ++d)
            t.distanceCode[d <= 256 ? d - 1 : 256 + ((d - 1) >> 7)] = uint8_t(c);
        base += 1 << t.distanceExtra[c];
    }
    // All 288 symbols take part though the last two are not sent: the 9-bit codes start after the
    // 152 codes of 8 bits, at (48 + 152) * 2 = 400, and leaving two out would shift them.
    for (int s = 0; s < 288; ++s)
        t.fixedLiteralBits[s] = uint8_t(s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8);
    CodesOf(t.fixedLiteralBits.data(), 288, t.fixedLiteralCodes.data());
    for (int d = 0; d < DistanceSymbols; ++d)
        t.fixedDistanceCodes[d] = Reversed(uint32_t(d), 5);
    return t;
}

// Filled once and only read afterwards, so all streams share it.
const Tables Codes = MakeTables();

// Takes distances from 1 to 32768. Distance 300 reads entry 256 + (299 >> 7) = 258, which holds
// code 16.
int DistanceCode(int distance)
{
    return Codes.distanceCode[distance <= 256 ? distance - 1 : 256 + ((distance - 1) >> 7)];
}

// Code lengths of at most `limit` bits for symbols counted `counts` times, the most frequent
// shortest. Two symbols at least get a code, so that every code is complete.
void BuildLengths(const uint32_t *counts, int symbols, int limit, uint8_t *lengths)
{
    struct Leaf {
        uint32_t count;
        int symbol;
    };
    // Sized for the literals, the largest alphabet passed in; the other two use its front part.
    std::array<Leaf, LiteralSymbols> leaves{};
    // A block without matches has no distance counted, so distances 0 and 1 are taken with a count
    // of zero and get one bit each. Two leaves also ensure that there is at least one merge below.
    int used = 0;
    for (int s = 0; s < symbols; ++s)
        if (counts[s])
            leaves[used++] = {counts[s], s};
    for (int s = 0; used < 2 && s < symbols; ++s)
        if (!counts[s])
            leaves[used++] = {0, s};
    // Equal counts are ordered by symbol, so the result does not depend on how the sort treats
    // ties.
    std::sort(leaves.begin(), leaves.begin() + used, [](const Leaf &a, const Leaf &b) {
        return a.count != b.count ? a.count < b.count : a.symbol < b.symbol;
    });
    // Huffman's merging with two queues: the leaves by count, and the merged nodes as they are
    // made, which is by weight too.
    std::array<uint64_t, 2 * LiteralSymbols> weight{};
    std::array<int, 2 * LiteralSymbols> parent{};
    for (int i = 0; i < used; ++i)
        weight[i] = leaves[i].count;
    int nextLeaf = 0;
    int nextNode = used;
    // `made` is the node about to be built, so nextNode reaching it means that no merged node is
    // waiting. On equal weights the leaf goes first, which keeps the tree shallow.
    const auto lightest = [&](int made) {
        if (nextLeaf < used && (nextNode >= made || weight[nextLeaf] <= weight[nextNode]))
            return nextLeaf++;
        return nextNode++;
    };
    // Joining `used` leaves takes used - 1 merges, so the last node is 2 * used - 2: three leaves
    // make nodes 3 and 4.
    const int root = 2 * used - 2;
    for (int made = used; made <= root; ++made) {
        const int a = lightest(made);
        const int b = lightest(made);
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = made;
    }
    std::array<int, 2 * LiteralSymbols> depth{};
    // A parent has a higher index than its children, so going down from the root finds each
    // parent's depth already set.
    for (int node = root - 1; node >= 0; --node)
        depth[node] = depth[parent[node]] + 1;
    // Leaves deeper than the limit move up to it; leaves above it then move down a level, each
    // making room for one, until the code is complete again.
    std::array<int, MaxCodeBits + 1> perLength{};
    for (int i = 0; i < used; ++i)
        ++perLength[std::min(depth[i], limit)];
    // The code space taken, in units of one code of `limit` bits; a complete code takes exactly 1
    // << limit.
    uint32_t space = 0;
    for (int bits = 1; bits <= limit; ++bits)
        space += uint32_t(perLength[bits]) << (limit - bits);
    for (; space > 1u << limit; --space) {
        // Each round takes one leaf from the limit and hangs it beside a shorter one, both a level
        // below where that one was, so the symbols stay the same in number and the space drops by
        // one. With limit 3, depths 1, 2, 3, 4, 4 count as 1, 1, 3 and take 9 of 8; one round
        // makes them 1, 0, 4, which take 8.
        --perLength[limit];
        for (int bits = limit - 1; bits > 0; --bits)
            if (perLength[bits]) {
                --perLength[bits];
                perLength[bits + 1] += 2;
                break;
            }
    }
    std::fill(lengths, lengths + symbols, 0);
    // Only the number of codes per length was kept, so the lengths are dealt out again, longest
    // first, to the leaves in rising order of count.
    int leaf = 0;
    for (int bits = limit; bits > 0; --bits)
        for (int k = 0; k < perLength[bits]; ++k)
            lengths[leaves[leaf++].symbol] = uint8_t(bits);
}

// Bits written into room made ahead at the end of `out`, whole 32-bit words at a time.
class BitSink {
public:
    // `most` is the caller's upper bound on the bytes to come, as put() does not check for room;
    // the 8 more cover the bits carried in and the padding. m_at points into `out`, so nothing
    // else may resize it before end().
    BitSink(QByteArray &out, qsizetype most, uint64_t bits, int count)
        : m_out(out)
        , m_bits(bits)
        , m_count(count)
    {
        const qsizetype start = out.size();
        out.resize(start + most + 8);
        m_at = reinterpret_cast<uint8_t *>(out.data()) + start;
    }

    // `value` must have no bits set above `count`, or they would spoil the bits put next. Fewer
    // than 32 bits are held between calls, so up to 32 more fit in the 64: with 30 held, putting 5
    // writes a word and keeps 3.
    void put(uint32_t value, int count)
    {
        m_bits |= uint64_t(value) << m_count;
        m_count += count;
        if (m_count >= 32) {
            qToLittleEndian(uint32_t(m_bits), m_at);
            m_at += 4;
            m_bits >>= 32;
            m_count -= 32;
        }
    }

    // Gives the room not used back; the bits short of a word stay with the caller.
    void end(uint64_t &bits, int &count)
    {
        m_out.resize(m_at - reinterpret_cast<uint8_t *>(m_out.data()));
        bits = m_bits;
        count = m_count;
    }

    // The bits short of a word, padded to whole bytes.
    void flush()
    {
        for (; m_count > 0; m_count -= 8, m_bits >>= 8)
            *m_at++ = uint8_t(m_bits);
        // The loop can step below zero: 11 bits go to 3 and then to -5 after two bytes.
        m_count = 0;
    }

private:
    QByteArray &m_out;
    uint8_t *m_at = nullptr;
    uint64_t m_bits;
    int m_count;
};

uint32_t Load32(const uint8_t *at)
{
    // Copied because `at` need not be aligned. The byte order is the machine's own, which is
    // enough for hashing and for testing equality.
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Eight bytes, the first lowest.
uint64_t Load64(const uint8_t *at)
{
    return qFromLittleEndian<uint64_t>(at);
}

// How far the bytes at `a` and `b` agree, from `from` up to `most`.
int MatchLength(const uint8_t *a, const uint8_t *b, int from, int most)
{
    int length = from;
    // Whole words are compared while they fit below `most`. The first byte is lowest, so the
    // lowest differing bit tells how many bytes agree: bit 19 means two.
    for (; length + 8 <= most; length += 8)
        if (const uint64_t differ = Load64(a + length) ^ Load64(b + length))
            return length + __builtin_ctzll(differ) / 8;
    while (length < most && a[length] == b[length])
        ++length;
    return length;
}

} // namespace

DeflateStream::DeflateStream()
    : m_buffer(WindowSize + ChunkSize)
    , m_heads(size_t(1) << HashBits)
{
}

// The bytes are copied, so `data` need not outlive the call. A small write may add nothing to
// `out`, since encoding waits until the buffer is full and more bytes come.
void DeflateStream::write(const char *data, qsizetype size, QByteArray &out)
{
    while (size > 0) {
        if (m_filled == qsizetype(m_buffer.size())) {
            encode(m_filled, out);
            slide();
        }
        const qsizetype piece = std::min(size, qsizetype(m_buffer.size()) - m_filled);
        std::memcpy(m_buffer.data() + m_filled, data, size_t(piece));
        m_filled += piece;
        data += piece;
        size -= piece;
    }
}

void DeflateStream::finish(QByteArray &out)
{
    encode(m_filled, out);
    // encode() leaves up to three bytes, too few to hash, and they go out as literals.
    for (; m_encoded < m_filled; ++m_encoded) {
        if (m_symbolCount == BlockSymbols)
            emitBlock(false, out);
        literal(m_buffer[size_t(m_encoded)]);
    }
    // Sent even when no symbols are pending, because a stream needs a block marked last; empty
    // input gives one holding only the end-of-block code.
    emitBlock(true, out);
    // No room beyond the sink's 8 spare bytes is needed, as fewer than 32 bits are left.
    BitSink sink(out, 0, m_bits, m_bitCount);
    sink.flush();
    sink.end(m_bits, m_bitCount);
    reset();
}

// The pending symbols and counts are not touched: emitBlock() has just cleared them, so this must
// come after it.
void DeflateStream::reset()
{
    m_filled = 0;
    m_encoded = 0;
    m_base = 0;
    std::fill(m_heads.begin(), m_heads.end(), 0);
    m_bits = 0;
    m_bitCount = 0;
}

// A full buffer of 163840 bytes is encoded to within three of its end, so at least 131069 bytes
// are dropped and write() always finds room afterwards.
void DeflateStream::slide()
{
    const qsizetype keep = std::max<qsizetype>(0, m_encoded - WindowSize);
    std::memmove(m_buffer.data(), m_buffer.data() + keep, size_t(m_filled - keep));
    // Moving the base by as much as the bytes moved leaves their stream offsets unchanged, so the
    // heads need no rewriting. Past 4 GiB the base wraps, but unsigned differences still give the
    // right distance.
    m_base += uint32_t(keep);
    m_filled -= keep;
    m_encoded -= keep;
}

// Does not check for room: as with match(), the caller must emit the block first when it holds
// BlockSymbols symbols.
void DeflateStream::literal(uint8_t byte)
{
    m_symbols[size_t(m_symbolCount++)] = byte;
    ++m_literalCounts[byte];
}

inline void DeflateStream::match(int length, int distance)
{
    // Length 10 at distance 300 is stored as 7 and 299 and counted under length symbol 264 and
    // distance code 16.
    m_symbols[size_t(m_symbolCount++)] =
        MatchFlag | uint32_t(length - 3) | (uint32_t(distance - 1) << 8);
    ++m_literalCounts[size_t(257 + Codes.lengthCode[size_t(length - 3)])];
    ++m_distanceCounts[size_t(DistanceCode(distance))];
}

// Encodes the buffer's bytes up to `end` but the last few, which need bytes after them to be
// looked up by.
void DeflateStream::encode(qsizetype end, QByteArray &out)
{
    const uint8_t *bytes = m_buffer.data();
    qsizetype at = m_encoded;
    while (at + HashedBytes <= end) {
        if (m_symbolCount == BlockSymbols)
            emitBlock(false, out);
        const uint32_t word = Load32(bytes + at);
        const uint32_t hash = (word * 2654435761u) >> (32 - HashBits);
        const uint32_t here = m_base + uint32_t(at);
        // An unused head is 0, which also stands for the stream's first byte; no marker is needed,
        // as the bytes are compared anyway. A distance of 0 wraps to a huge number in the test
        // below and is refused.
        const uint32_t distance = here - m_heads[hash];
        m_heads[hash] = here;
        // A head from before the window, or another stream's, is refused by its distance or
        // its bytes: what is matched is always the buffer's own bytes.
        if (distance - 1 < uint32_t(WindowSize) && qsizetype(distance) <= at &&
            Load32(bytes + at - distance) == word) {
            // Four bytes are known to agree, so counting starts there. The two ranges may overlap,
            // as in a run of one byte matched at distance 1, which deflate allows.
            const int length = MatchLength(bytes + at, bytes + at - distance, HashedBytes,
                                           int(std::min<qsizetype>(MaxMatch, end - at)));
            match(length, int(distance));
            // The match's end is looked up by next time: rows repeat their cells' XML.
            const qsizetype last = at + length - 2;
            // Four bytes must be left to load from there. Of the positions a match covers, only
            // this one and its first enter the table.
            if (last + HashedBytes <= end)
                m_heads[(Load32(bytes + last) * 2654435761u) >> (32 - HashBits)] =
                    m_base + uint32_t(last);
            at += length;
        } else {
            literal(bytes[at]);
            ++at;
        }
    }
    m_encoded = at;
}

void DeflateStream::emitBlock(bool last, QByteArray &out)
{
    // The end of the block is sent once and needs a code, though no symbol stored for the block
    // counts it.
    m_literalCounts[EndOfBlock] = 1;
    std::array<uint8_t, LiteralSymbols> literalBits{};
    std::array<uint8_t, DistanceSymbols> distanceBits{};
    BuildLengths(m_literalCounts.data(), LiteralSymbols, MaxCodeBits, literalBits.data());
    BuildLengths(m_distanceCounts.data(), DistanceSymbols, MaxCodeBits, distanceBits.data());
    // Unused symbols at the end are not sent. The header holds this number less 257, so it cannot
    // go lower.
    int literals = LiteralSymbols;
    while (literals > 257 && !literalBits[size_t(literals - 1)])
        --literals;
    int distances = DistanceSymbols;
    while (distances > 1 && !distanceBits[size_t(distances - 1)])
        --distances;

    // Both codes' lengths as one sequence, runs coded: 16 repeats the last length 3-6 times,
    // 17 a zero 3-10 times, 18 a zero 11-138 times.
    std::array<uint8_t, LiteralSymbols + DistanceSymbols> sequence{};
    std::copy_n(literalBits.begin(), literals, sequence.begin());
    std::copy_n(distanceBits.begin(), distances, sequence.begin() + literals);
    // A run may pass from the literal lengths into the distance lengths, as the format treats them
    // as one list.
    const int sequenceLength = literals + distances;
    struct Run {
        uint8_t symbol;
        uint8_t extra;
    };
    std::array<Run, LiteralSymbols + DistanceSymbols> runs{};
    int runCount = 0;
    std::array<uint32_t, LengthSymbols> runCounts{};
    const auto add = [&](int symbol, int extra) {
        runs[size_t(runCount++)] = {uint8_t(symbol), uint8_t(extra)};
        ++runCounts[size_t(symbol)];
    };
    for (int i = 0; i < sequenceLength;) {
        const uint8_t bits = sequence[size_t(i)];
        int repeat = 1;
        while (i + repeat < sequenceLength && sequence[size_t(i + repeat)] == bits)
            ++repeat;
        i += repeat;
        if (bits == 0) {
            // 140 zeros become an 18 for 138 of them, with 127 as its extra value, and two plain
            // zeros.
            for (; repeat >= 11; repeat -= std::min(repeat, 138))
                add(18, std::min(repeat, 138) - 11);
            if (repeat >= 3) {
                add(17, repeat - 3);
                repeat = 0;
            }
        } else {
            // The length itself goes first, since 16 repeats what came before it. Eight 5s become
            // a 5, a 16 for six more and another 5.
            add(bits, 0);
            for (--repeat; repeat >= 3; repeat -= std::min(repeat, 6))
                add(16, std::min(repeat, 6) - 3);
        }
        for (; repeat > 0; --repeat)
            add(bits, 0);
    }
    std::array<uint8_t, LengthSymbols> runBits{};
    BuildLengths(runCounts.data(), LengthSymbols, MaxLengthCodeBits, runBits.data());
    // At least four are sent, because the header holds this number less four.
    int sentRunBits = LengthSymbols;
    while (sentRunBits > 4 && !runBits[LengthCodeOrder[sentRunBits - 1]])
        --sentRunBits;
    const auto runExtraBits = [](int symbol) {
        return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0;
    };

    // The block's size with its own codes and with the fixed ones, for the smaller.
    uint64_t ownBits = 14 + 3 * uint64_t(sentRunBits);
    // Added to the 14 bits of the three header counts (5 + 5 + 4) and 3 for each code length sent.
    // The block's first three bits cost the same either way and are left out.
    for (int r = 0; r < runCount; ++r)
        ownBits += runBits[runs[size_t(r)].symbol] + uint64_t(runExtraBits(runs[size_t(r)].symbol));
    uint64_t fixedBits = 0;
    for (int s = 0; s < LiteralSymbols; ++s) {
        const uint64_t count = m_literalCounts[size_t(s)];
        const uint64_t extra = s > EndOfBlock ? Codes.lengthExtra[size_t(s - 257)] : 0;
        ownBits += count * (literalBits[size_t(s)] + extra);
        fixedBits += count * (Codes.fixedLiteralBits[size_t(s)] + extra);
    }
    for (int d = 0; d < DistanceSymbols; ++d) {
        const uint64_t count = m_distanceCounts[size_t(d)];
        ownBits += count * (distanceBits[size_t(d)] + Codes.distanceExtra[size_t(d)]);
        fixedBits += count * (5 + uint64_t(Codes.distanceExtra[size_t(d)]));
    }
    // On a tie the fixed codes win, which spares writing the code tables.
    const bool fixed = fixedBits <= ownBits;

    std::array<uint16_t, LiteralSymbols> ownLiteralCodes{};
    std::array<uint16_t, DistanceSymbols> ownDistanceCodes{};
    const uint8_t *literalLengths = Codes.fixedLiteralBits.data();
    const uint16_t *literalCodes = Codes.fixedLiteralCodes.data();
    std::array<uint8_t, DistanceSymbols> fixedDistanceBits;
    fixedDistanceBits.fill(5);
    const uint8_t *distanceLengths = fixedDistanceBits.data();
    const uint16_t *distanceCodes = Codes.fixedDistanceCodes.data();

    // The extra symbol is the end-of-block code.
    BitSink sink(out, MostHeaderBytes + MostSymbolBytes * (m_symbolCount + 1), m_bits, m_bitCount);
    sink.put(last ? 1 : 0, 1);
    // The block's type in deflate: 1 for the fixed codes, 2 for codes sent with the block.
    sink.put(fixed ? 1 : 2, 2);
    if (!fixed) {
        CodesOf(literalBits.data(), LiteralSymbols, ownLiteralCodes.data());
        CodesOf(distanceBits.data(), DistanceSymbols, ownDistanceCodes.data());
        std::array<uint16_t, LengthSymbols> runCodes{};
        CodesOf(runBits.data(), LengthSymbols, runCodes.data());
        sink.put(uint32_t(literals - 257), 5);
        sink.put(uint32_t(distances - 1), 5);
        sink.put(uint32_t(sentRunBits - 4), 4);
        for (int i = 0; i < sentRunBits; ++i)
            sink.put(runBits[LengthCodeOrder[i]], 3);
        for (int r = 0; r < runCount; ++r) {
            const Run run = runs[size_t(r)];
            sink.put(runCodes[run.symbol], runBits[run.symbol]);
            if (const int extra = runExtraBits(run.symbol))
                sink.put(run.extra, extra);
        }
        literalLengths = literalBits.data();
        literalCodes = ownLiteralCodes.data();
        distanceLengths = distanceBits.data();
        distanceCodes = ownDistanceCodes.data();
    }

    for (int i = 0; i < m_symbolCount; ++i) {
        const uint32_t symbol = m_symbols[size_t(i)];
        if (!(symbol & MatchFlag)) {
            sink.put(literalCodes[symbol], literalLengths[symbol]);
            continue;
        }
        const uint32_t length = symbol & 0xFF;
        const int lengthCode = Codes.lengthCode[length];
        const int lengthSymbol = 257 + lengthCode;
        // The extra bits go above the code in one put. Length 12 has symbol 265 with base 11, so
        // its one extra bit is 1; with the fixed codes that is 7 + 1 = 8 bits.
        sink.put(literalCodes[lengthSymbol] | ((length + 3 - Codes.lengthBase[size_t(lengthCode)])
                                               << literalLengths[lengthSymbol]),
                 literalLengths[lengthSymbol] + Codes.lengthExtra[size_t(lengthCode)]);
        const int distance = int((symbol >> 8) & 0x7FFF) + 1;
        const int distanceCode = DistanceCode(distance);
        // Distance 300 has code 16 with base 257, so 43 follows the code in 7 bits.
        sink.put(distanceCodes[distanceCode] |
                     (uint32_t(distance - Codes.distanceBase[size_t(distanceCode)])
                      << distanceLengths[distanceCode]),
                 distanceLengths[distanceCode] + Codes.distanceExtra[size_t(distanceCode)]);
    }
    sink.put(literalCodes[EndOfBlock], literalLengths[EndOfBlock]);
    // The bits short of a word are not padded here: the next block must start right after them.
    sink.end(m_bits, m_bitCount);

    // The next block's codes must be built from its own symbols alone.
    m_symbolCount = 0;
    m_literalCounts.fill(0);
    m_distanceCounts.fill(0);
}
