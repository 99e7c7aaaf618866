/*
 * Writes a zip archive straight to a file, deflating one member at a time through a single reused
 * zlib stream. A member's header goes out before its CRC and sizes are known, so they are filled
 * in by seeking back once its data has ended; the directory at the archive's end repeats them from
 * the member list. Calls run beginMember, write as often as needed, endMember, and finish after
 * the last member. The first error is kept and stops further output, so callers can go on and
 * learn of it from finish.
 */
#include "common/grid/zip_writer.h"

#include "common/routines/whole_file.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

#include <zlib.h>

namespace {

// Stored low byte first, so 0x04034b50 appears in the file as 50 4b 03 04, which begins with the
// letters PK.
constexpr quint32 LocalHeaderSignature = 0x04034b50;
constexpr quint32 DirectoryEntrySignature = 0x02014b50;
constexpr quint32 DirectoryEndSignature = 0x06054b50;
constexpr quint16 VersionNeeded = 20; // deflate
// Bits 1 and 2: compressed at the fastest level, as readers list it ("Defl:S").
constexpr quint16 FastestFlags = 0x0006;
constexpr quint16 Deflated = 8;
constexpr quint16 DosTime = 0;
// Year since 1980, month and day packed into 7, 4 and 5 bits.
constexpr quint16 DosDate = (0 << 9) | (1 << 5) | 1; // 1980-01-01, the earliest a zip can hold
// Where a local header's CRC and sizes lie, filled in when its member ends.
constexpr qint64 LocalHeaderCrcAt = 14;
constexpr quint64 Limit = std::numeric_limits<quint32>::max();
// zlib takes its input in pieces its counters can hold.
constexpr qsizetype MaxPiece = qsizetype(1) << 30;
constexpr qsizetype OutputBuffer = 256 * 1024;

void Put16(QByteArray &to, quint16 value)
{
    const quint16 little = qToLittleEndian(value);
    to.append(reinterpret_cast<const char *>(&little), sizeof little);
}

// Keeps the low 32 bits. Sizes and offsets beyond Limit set an error before their fields would
// reach the file, and put then writes nothing.
void Put32(QByteArray &to, quint64 value)
{
    const quint32 little = qToLittleEndian(quint32(value));
    to.append(reinterpret_cast<const char *>(&little), sizeof little);
}

QString TooLargeText()
{
    return QStringLiteral("文件超出 4 GB 的上限");
}

} // namespace

// Allocated once and reused for each member. `used` counts the bytes at the front of `out` that
// are compressed but not yet in the file.
struct ZipWriter::Compressor {
    z_stream stream{};
    bool ready = false;
    QByteArray out{OutputBuffer, Qt::Uninitialized};
    qsizetype used = 0;

    Compressor()
    {
        // Raw deflate (negative window bits): the zip headers carry the CRC and sizes.
        ready = deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8,
                             Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Compressor()
    {
        if (ready)
            deflateEnd(&stream);
    }
};

ZipWriter::ZipWriter(const QString &path)
    : m_file(path)
    , m_compressor(std::make_unique<Compressor>())
{
    // Without a working compressor the file stays unopened and an existing one keeps its content;
    // finish then reports the failure.
    if (m_compressor->ready)
        m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

ZipWriter::~ZipWriter() = default;

// Later errors tend to follow from the first, so the first is the one reported.
void ZipWriter::fail(const QString &error)
{
    if (m_error.isEmpty())
        m_error = error;
}

void ZipWriter::put(const QByteArray &bytes)
{
    // A write the disk cuts short is not an error yet: the next one is, with the system's reason.
    for (qsizetype done = 0; m_error.isEmpty() && done < bytes.size();) {
        const qint64 written = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            fail(FileNotWrittenText(m_file.fileName(), m_file.errorString()));
        else
            done += qsizetype(written);
    }
}

// Both kinds of header share the run from the needed version to the extra field's length; a
// directory entry adds fields on either side. Its fixed part is 46 bytes, a local header's is 30.
QByteArray ZipWriter::header(quint32 signature, const Member &member) const
{
    const bool local = signature == LocalHeaderSignature;
    QByteArray bytes;
    bytes.reserve(46 + member.name.size());
    Put32(bytes, signature);
    if (!local)
        Put16(bytes, VersionNeeded); // made by
    Put16(bytes, VersionNeeded);
    Put16(bytes, FastestFlags);
    Put16(bytes, Deflated);
    Put16(bytes, DosTime);
    Put16(bytes, DosDate);
    Put32(bytes, member.crc);
    Put32(bytes, member.compressed);
    Put32(bytes, member.size);
    Put16(bytes, quint16(member.name.size()));
    Put16(bytes, 0); // extra field
    if (!local) {
        Put16(bytes, 0); // comment
        Put16(bytes, 0); // disk
        Put16(bytes, 0); // internal attributes
        Put32(bytes, 0); // external attributes
        Put32(bytes, member.offset);
    }
    bytes.append(member.name);
    return bytes;
}

void ZipWriter::beginMember(const QByteArray &name)
{
    Q_ASSERT(!m_inMember);
    Member member;
    member.name = name;
    member.crc = 0;
    // Taken before the header is written: the directory and the seek in endMember both count from
    // the header's first byte.
    member.offset = quint64(m_file.pos());
    if (member.offset > Limit)
        fail(TooLargeText());
    put(header(LocalHeaderSignature, member));
    m_members.push_back(member);
    m_inMember = true;
}

// CRC and size cover the bytes before compression, and the CRC carries on from piece to piece. A
// call of 3 GiB goes through as three pieces of 1 GiB.
void ZipWriter::write(const char *data, qsizetype size)
{
    Q_ASSERT(m_inMember);
    while (size > 0 && m_error.isEmpty()) {
        const qsizetype piece = std::min(size, MaxPiece);
        Member &member = m_members.back();
        member.crc =
            quint32(crc32_z(member.crc, reinterpret_cast<const Bytef *>(data), size_t(piece)));
        member.size += quint64(piece);
        compress(data, piece, false);
        data += piece;
        size -= piece;
    }
}

// Returns once the input is consumed, when some output may still wait in the buffer or inside
// zlib; with `last` it goes on until zlib reports the stream's end. A full buffer is emptied
// before the next round, so deflate is always given room to write.
void ZipWriter::compress(const char *data, qsizetype size, bool last)
{
    z_stream &stream = m_compressor->stream;
    QByteArray &out = m_compressor->out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = uInt(size);
    while (m_error.isEmpty()) {
        stream.next_out = reinterpret_cast<Bytef *>(out.data()) + m_compressor->used;
        stream.avail_out = uInt(out.size() - m_compressor->used);
        const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        m_compressor->used = out.size() - qsizetype(stream.avail_out);
        if (result == Z_STREAM_ERROR) {
            fail(QStringLiteral("压缩文件失败"));
            return;
        }
        // The buffer goes to the file when full, and at a member's end.
        if (m_compressor->used == out.size() || (last && result == Z_STREAM_END)) {
            put(out.left(m_compressor->used));
            m_members.back().compressed += quint64(m_compressor->used);
            m_compressor->used = 0;
        }
        if (last ? result == Z_STREAM_END : stream.avail_in == 0)
            return;
    }
}

void ZipWriter::endMember()
{
    Q_ASSERT(m_inMember);
    m_inMember = false;
    compress(nullptr, 0, true);
    // Readies the stream for the next member while keeping its memory and settings. The buffer is
    // emptied too, since an error can leave bytes in it.
    deflateReset(&m_compressor->stream);
    m_compressor->used = 0;
    const Member &member = m_members.back();
    if (member.size > Limit || member.compressed > Limit)
        fail(TooLargeText());
    if (!m_error.isEmpty())
        return;
    // The same order as in the header: CRC, compressed size, size.
    QByteArray sums;
    Put32(sums, member.crc);
    Put32(sums, member.compressed);
    Put32(sums, member.size);
    const qint64 end = m_file.pos();
    // The 14 bytes skipped are the signature (4) and version, flags, method, time and date (2
    // each). For a member at offset 1000 the sums fill bytes 1014 to 1025.
    if (!m_file.seek(qint64(member.offset) + LocalHeaderCrcAt))
        fail(FileNotWrittenText(m_file.fileName(), m_file.errorString()));
    put(sums);
    // Back to the end of the data, or the next header would overwrite this member.
    if (m_error.isEmpty() && !m_file.seek(end))
        fail(FileNotWrittenText(m_file.fileName(), m_file.errorString()));
}

void ZipWriter::addMember(const QByteArray &name, const QByteArray &data)
{
    beginMember(name);
    write(data);
    endMember();
}

QString ZipWriter::finish()
{
    Q_ASSERT(!m_inMember);
    if (!m_file.isOpen())
        return FileNotWrittenText(m_file.fileName(), m_file.errorString());
    const quint64 directoryAt = quint64(m_file.pos());
    QByteArray directory;
    for (const Member &member : m_members)
        directory.append(header(DirectoryEntrySignature, member));
    // Measured before the end record is appended to the same buffer, as that record is not part of
    // the directory's size.
    const quint64 directorySize = quint64(directory.size());
    if (directoryAt + directorySize > Limit)
        fail(TooLargeText());
    Put32(directory, DirectoryEndSignature);
    Put16(directory, 0); // this disk
    Put16(directory, 0); // the directory's disk
    // The count goes in twice, for this disk and for the whole archive, which are the same here.
    Put16(directory, quint16(m_members.size()));
    Put16(directory, quint16(m_members.size()));
    Put32(directory, directorySize);
    Put32(directory, directoryAt);
    Put16(directory, 0); // comment
    put(directory);
    // Forces out what the file object still buffers, so that a full disk is reported here and not
    // missed at close.
    if (m_error.isEmpty() && !m_file.flush())
        fail(FileNotWrittenText(m_file.fileName(), m_file.errorString()));
    m_file.close();
    return m_error;
}

// Also usable after finish has closed the file, or in the middle of a member.
void ZipWriter::discard()
{
    m_file.close();
    m_file.remove();
}
