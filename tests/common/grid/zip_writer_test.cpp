#include "common/grid/zip_writer.h"

#include "inflated_members.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Rows of a sheet as the export writes them: the same markup again and again around numbers
// and Chinese texts.
QByteArray SheetRows(int rows)
{
    QByteArray xml;
    QRandomGenerator random(7);
    for (int r = 1; r <= rows; ++r)
        xml += "<row r=\"" + QByteArray::number(r) + "\"><c><v>" +
               QByteArray::number(random.bounded(100000)) + "</v></c><c t=\"inlineStr\"><is><t>" +
               QStringLiteral("商品%1号").arg(random.bounded(5000)).toUtf8() +
               "</t></is></c><c s=\"2\"><v>" + QByteArray::number(random.bounded(1e6), 'f', 4) +
               "</v></c></row>";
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

// Every member comes back from zlib's inflater as the bytes it was given, in whatever pieces
// they came, with the CRC and sizes its headers carry; the compressor's output buffer fills
// several times over in the longer members, which the random bytes do not shrink.
TEST(ZipWriter, MembersInflateToExactlyWhatWasWrittenWithTheirChecksums)
{
    struct Case {
        QByteArray name;
        QByteArray data;
        qsizetype piece; // 0: the whole member at once
    };
    const QByteArray sheet = SheetRows(30000);
    const Case cases[] = {
        {"empty", {}, 0},
        {"one byte", "x", 0},
        {"sheet rows in uneven pieces", sheet, 9973},
        {"sheet rows a byte at a time", sheet.left(5000), 1},
        {"random bytes", RandomBytes(700000, 3), 65536},
        {"a run of one byte", QByteArray(300000, 'a'), 4096},
        {"sheet rows at once", sheet, 0},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("members.zip"));
    {
        ZipWriter zip(path);
        ASSERT_TRUE(zip.isOpen());
        for (const Case &c : cases) {
            if (c.piece == 0) {
                zip.addMember(c.name, c.data);
                continue;
            }
            zip.beginMember(c.name);
            for (qsizetype at = 0; at < c.data.size(); at += c.piece)
                zip.write(c.data.constData() + at, std::min(c.piece, c.data.size() - at));
            zip.endMember();
        }
        ASSERT_EQ(zip.finish(), QString());
    }
    const QList<InflatedMember> members = InflatedMembers(path);
    ASSERT_EQ(members.size(), std::size(cases));
    for (qsizetype index = 0; index < members.size(); ++index) {
        const InflatedMember &member = members[index];
        SCOPED_TRACE(member.name.toStdString());
        EXPECT_EQ(member.fault, QString());
        EXPECT_EQ(member.name, cases[index].name);
        EXPECT_EQ(member.data, cases[index].data);
        EXPECT_EQ(member.method, Z_DEFLATED);
        EXPECT_EQ(member.flags, 0x0006); // the fastest level, as readers list it
    }
    // Another reader agrees: every member's CRC checks.
    QProcess test;
    test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
    ASSERT_TRUE(test.waitForFinished());
    EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();
}

} // namespace
