#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <zlib.h>

// A zip archive's members as zlib's inflater reads them, each checked against its headers: the
// local header and the directory agree, the raw deflate stream ends exactly at the stored size,
// inflates to the stored size and gives the stored CRC (zlib's `crc32_z`). What does not hold
// is in `fault`; an archive whose directory cannot be read is one member with a fault.
struct InflatedMember {
    QByteArray name;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc = 0;
    QByteArray data;
    QString fault;
};

namespace inflated_members_detail {

inline quint32 Read(const QByteArray &bytes, qsizetype at, int size)
{
    if (at < 0 || at + size > bytes.size())
        return 0;
    const auto *from = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return size == 2 ? qFromLittleEndian<quint16>(from) : qFromLittleEndian<quint32>(from);
}

// The raw deflate stream `stream` inflated, expecting `size` bytes; a fault if it is not one
// whole stream of that many bytes.
inline QByteArray Inflate(const QByteArray &stream, quint32 size, QString &fault)
{
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        fault = QStringLiteral("inflater not started");
        return {};
    }
    QByteArray out(qsizetype(size) + 1, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    if (result != Z_STREAM_END)
        fault = QStringLiteral("not a whole deflate stream (%1)").arg(result);
    else if (z.avail_in != 0)
        fault = QStringLiteral("%1 bytes after the stream's end").arg(z.avail_in);
    else if (z.total_out != size)
        fault = QStringLiteral("%1 bytes where %2 were stored").arg(z.total_out).arg(size);
    inflateEnd(&z);
    return out;
}

} // namespace inflated_members_detail

inline QList<InflatedMember> InflatedMembers(const QString &archive)
{
    using inflated_members_detail::Read;
    QFile file(archive);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const auto broken = [](const char *fault) {
        InflatedMember member;
        member.fault = QString::fromLatin1(fault);
        return QList<InflatedMember>{member};
    };
    // The archive ends in the directory's end record, with no comment after it.
    const qsizetype end = bytes.size() - 22;
    if (end < 0 || Read(bytes, end, 4) != 0x06054b50)
        return broken("no directory end record");
    const quint32 count = Read(bytes, end + 10, 2);
    qsizetype entry = Read(bytes, end + 16, 4);
    if (entry + qsizetype(Read(bytes, end + 12, 4)) != end)
        return broken("the directory's size and offset do not meet its end record");
    QList<InflatedMember> members;
    for (quint32 index = 0; index < count; ++index) {
        if (Read(bytes, entry, 4) != 0x02014b50)
            return members + broken("no directory entry");
        InflatedMember member;
        member.flags = quint16(Read(bytes, entry + 8, 2));
        member.method = quint16(Read(bytes, entry + 10, 2));
        member.crc = Read(bytes, entry + 16, 4);
        const quint32 compressed = Read(bytes, entry + 20, 4);
        const quint32 size = Read(bytes, entry + 24, 4);
        const quint32 nameLength = Read(bytes, entry + 28, 2);
        const qsizetype local = Read(bytes, entry + 42, 4);
        member.name = bytes.mid(entry + 46, nameLength);
        // The local header's flags, method, time, date, CRC and sizes are the directory's.
        const QByteArray described = bytes.mid(entry + 8, 20);
        entry += 46 + nameLength + Read(bytes, entry + 30, 2) + Read(bytes, entry + 32, 2);
        const qsizetype dataAt =
            local + 30 + Read(bytes, local + 26, 2) + Read(bytes, local + 28, 2);
        if (Read(bytes, local, 4) != 0x04034b50 || bytes.mid(local + 6, 20) != described ||
            bytes.mid(local + 30, Read(bytes, local + 26, 2)) != member.name)
            member.fault = QStringLiteral("the local header differs from the directory");
        else if (dataAt + qsizetype(compressed) > bytes.size())
            member.fault = QStringLiteral("the data runs past the archive's end");
        else if (member.method != Z_DEFLATED)
            member.fault = QStringLiteral("not deflated");
        else
            member.data =
                inflated_members_detail::Inflate(bytes.mid(dataAt, compressed), size, member.fault);
        if (member.fault.isEmpty() &&
            crc32_z(0, reinterpret_cast<const Bytef *>(member.data.constData()),
                    size_t(member.data.size())) != member.crc)
            member.fault = QStringLiteral("CRC differs");
        members << member;
    }
    return members;
}
