#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

// A zip archive written front to back, one member at a time: what a member is given is
// compressed at once (deflate at the fastest level) and its header completed when it ends, so
// no member is held whole in memory or in a file of its own. Members and the archive stay under
// 4 GB: the archive has no zip64 records, which not every reader takes.
//
// The first failure (the disk full, a member too large) is kept; what is written after it is
// dropped, and `finish` answers it.
class ZipWriter {
public:
    explicit ZipWriter(const QString &path);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    bool failed() const { return !m_error.isEmpty(); }

    void beginMember(const QByteArray &name);
    void write(const char *data, qsizetype size);
    void write(const QByteArray &data) { write(data.constData(), data.size()); }
    void endMember();
    // A whole member at once.
    void addMember(const QByteArray &name, const QByteArray &data);

    // Writes the archive's directory and closes the file; the first failure, or empty.
    QString finish();
    // Closes and removes an archive that was not finished or whose finish failed.
    void discard();

private:
    struct Member {
        QByteArray name;
        quint32 crc = 0;
        quint64 compressed = 0;
        quint64 size = 0;
        quint64 offset = 0;
    };
    struct Compressor;

    void fail(const QString &error);
    void compress(const char *data, qsizetype size, bool last);
    void put(const QByteArray &bytes);
    QByteArray header(quint32 signature, const Member &member) const;

    QFile m_file;
    std::unique_ptr<Compressor> m_compressor;
    std::vector<Member> m_members; // the last one is being written while `m_inMember`
    bool m_inMember = false;
    QString m_error;
};
