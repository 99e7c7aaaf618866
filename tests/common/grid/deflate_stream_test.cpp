#include "common/grid/crc32.h"
#include "common/grid/deflate_stream.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <zlib.h>

namespace {

// What a standard inflater makes of a raw deflate stream; empty with a failure if it is not one
// whole stream.
QByteArray Inflated(const QByteArray &stream, qsizetype expected)
{
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    QByteArray out(expected + 1, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    EXPECT_EQ(result, Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the stream's end";
    out.resize(qsizetype(z.total_out));
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : QByteArray();
}

QByteArray Deflated(DeflateStream &stream, const QByteArray &input, qsizetype piece)
{
    QByteArray out;
    for (qsizetype at = 0; at < input.size(); at += piece)
        stream.write(input.constData() + at, std::min(piece, input.size() - at), out);
    stream.finish(out);
    return out;
}

// Rows of a sheet as the export writes them: the same markup again and again around numbers
// and Chinese texts.
QByteArray SheetRows(int rows)
{
    QByteArray xml;
    QRandomGenerator random(7);
    for (int r = 1; r <= rows; ++r) {
        xml += "<row r=\"" + QByteArray::number(r) + "\"><c><v>" +
               QByteArray::number(random.bounded(100000)) + "</v></c><c t=\"inlineStr\"><is><t>" +
               QStringLiteral("商品%1号").arg(random.bounded(5000)).toUtf8() +
               "</t></is></c><c s=\"2\"><v>" + QByteArray::number(random.bounded(1e6), 'f', 4) +
               "</v></c></row>";
    }
    return xml;
}

QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

TEST(DeflateStream, AStandardInflaterGivesBackWhatWasWrittenInAnyPieces)
{
    const QByteArray sheet = SheetRows(20000); // several chunks and blocks
    QByteArray mixed = RandomBytes(70000, 1) + sheet.left(300000) + RandomBytes(40000, 2);
    struct Case {
        const char *name;
        QByteArray input;
        qsizetype piece;
    };
    const Case cases[] = {
        {"nothing", {}, 1},
        {"one byte", "x", 1},
        {"three bytes, too few to look up", "abc", 1},
        {"a run of one byte, matched at a distance of one", QByteArray(100000, 'a'), 4096},
        {"a run cut at the longest match's length", QByteArray(258 * 3 + 4, 'b'), 258},
        {"sheet rows at once", sheet, sheet.size()},
        {"sheet rows a byte at a time", sheet.left(20000), 1},
        {"sheet rows in uneven pieces", sheet, 9973},
        {"random bytes, nothing to match", RandomBytes(300000, 3), 65536},
        {"random bytes around rows", mixed, 12345},
        {"every byte value",
         [] {
             QByteArray all;
             for (int repeat = 0; repeat < 3; ++repeat)
                 for (int b = 0; b < 256; ++b)
                     all += char(b);
             return all;
         }(),
         100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeflateStream stream;
        EXPECT_EQ(Inflated(Deflated(stream, c.input, c.piece), c.input.size()), c.input);
    }
}

TEST(DeflateStream, SheetRowsShrinkAsMuchAsWithTheFastestStandardLevelAndStreamsFollowEachOther)
{
    const QByteArray sheet = SheetRows(20000);
    DeflateStream stream;
    const QByteArray first = Deflated(stream, sheet, 16384);
    // zlib's fastest level, for the size to compare with.
    uLongf standardSize = compressBound(uLong(sheet.size()));
    QByteArray standard(qsizetype(standardSize), '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef *>(standard.data()), &standardSize,
                        reinterpret_cast<const Bytef *>(sheet.constData()), uLong(sheet.size()),
                        Z_BEST_SPEED),
              Z_OK);
    EXPECT_LT(double(first.size()), 1.05 * double(standardSize));
    EXPECT_LT(first.size(), sheet.size() / 4);
    // A finished stream leaves nothing behind: the next one is whole on its own.
    const QByteArray second = Deflated(stream, sheet.left(5000), 700);
    EXPECT_EQ(Inflated(second, 5000), sheet.left(5000));
    EXPECT_EQ(Inflated(Deflated(stream, {}, 1), 0), QByteArray());
}

// The zip member's checksum, computed beside the compression.
quint32 ZlibCrc32(quint32 crc, const char *data, qsizetype size)
{
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(data), size_t(size)));
}

// Every length around the 16- and 64-byte blocks, at every start within a block, from a start
// value of 0 and of another piece's CRC: zlib's figure each time.
TEST(Crc32, GivesZlibsChecksumForEveryLengthAndStart)
{
    const QByteArray bytes = RandomBytes(400, 20261217);
    for (const quint32 start : {0u, 0x8badf00du})
        for (qsizetype offset = 0; offset < 16; ++offset)
            for (qsizetype size = 0; size + offset <= bytes.size() && size <= 300; ++size)
                ASSERT_EQ(Crc32(start, bytes.constData() + offset, size),
                          ZlibCrc32(start, bytes.constData() + offset, size))
                    << "start " << start << " offset " << offset << " size " << size;
}

// A long member in uneven pieces, and bytes that are all ones or all zeros: the same checksum
// as zlib's over the whole.
TEST(Crc32, GivesZlibsChecksumOverLongInputInPieces)
{
    QRandomGenerator random(17);
    for (const QByteArray &bytes :
         {RandomBytes(1 << 20, 5), QByteArray(100000, '\xff'), QByteArray(100000, '\0')}) {
        quint32 crc = 0;
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype piece =
                std::min<qsizetype>(random.bounded(1, 70000), bytes.size() - at);
            crc = Crc32(crc, bytes.constData() + at, piece);
            at += piece;
        }
        EXPECT_EQ(crc, ZlibCrc32(0, bytes.constData(), bytes.size()));
    }
}

} // namespace
