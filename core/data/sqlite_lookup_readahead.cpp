#include "core/data/sqlite_lookup_readahead.h"

#include "core/data/sqlite_file_use.h"

#include <QRegularExpression>
#include <QString>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

// B-tree page types (the file format's first byte of a page's header).
constexpr unsigned char IndexInterior = 0x02;
constexpr unsigned char TableInterior = 0x05;

class Statement {
public:
    Statement(sqlite3 *connection, const QByteArray &sql)
    {
        if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &m_statement,
                               nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    explicit operator bool() const { return m_statement; }
    sqlite3_stmt *get() const { return m_statement; }
    bool next() { return m_statement && sqlite3_step(m_statement) == SQLITE_ROW; }
    QString text(int column) const
    {
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)));
    }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// An index the plan looks keys up in for each row of an outer loop: every search by equality
// but the plan's first loop, which reads the rows themselves. One that is not covering reads the
// table's row too.
struct Lookup {
    QByteArray index;
    bool covering;
};

std::vector<Lookup> InnerLookups(sqlite3 *connection, const char *sql)
{
    static const QRegularExpression search(
        QStringLiteral("^SEARCH \\S+ USING (COVERING )?INDEX (\\S+) \\(([^<>]*)\\)$"));
    Statement plan(connection, QByteArrayLiteral("EXPLAIN QUERY PLAN ") + sql);
    std::vector<Lookup> found;
    bool outerLoop = true;
    while (plan.next()) {
        const QString detail = plan.text(3);
        if (!detail.startsWith(u"SCAN ") && !detail.startsWith(u"SEARCH "))
            continue;
        if (std::exchange(outerLoop, false))
            continue;
        if (const QRegularExpressionMatch match = search.match(detail); match.hasMatch())
            found.push_back({match.captured(2).toUtf8(), match.hasCaptured(1)});
    }
    return found;
}

// The root pages of the small b-trees the lookups read, as the planner's statistics count them.
std::set<std::uint32_t> SmallRoots(sqlite3 *connection, const std::vector<Lookup> &lookups)
{
    Statement size(connection,
                   "select s.stat, m.rootpage, t.rootpage from sqlite_stat1 s "
                   "join sqlite_schema m on m.name=s.idx "
                   "join sqlite_schema t on t.name=m.tbl_name and t.type='table' where s.idx=?");
    std::set<std::uint32_t> roots;
    if (!size)
        return roots; // never analysed: nothing known to be small
    for (const Lookup &lookup : lookups) {
        sqlite3_reset(size.get());
        sqlite3_bind_text(size.get(), 1, lookup.index.constData(), int(lookup.index.size()),
                          SQLITE_TRANSIENT);
        if (!size.next() || size.text(0).section(u' ', 0, 0).toLongLong() > SmallLookupEntries)
            continue;
        roots.insert(std::uint32_t(sqlite3_column_int64(size.get(), 1)));
        if (!lookup.covering)
            roots.insert(std::uint32_t(sqlite3_column_int64(size.get(), 2)));
    }
    return roots;
}

// The pages of a database file, read through the handle SqliteFileHandle keeps.
class DatabaseFile {
public:
    explicit DatabaseFile(const char *path)
        : m_fd(path ? SqliteFileHandle(path) : -1)
    {
        std::array<unsigned char, 100> header{};
        if (m_fd < 0 || ::pread(m_fd, header.data(), header.size(), 0) != ssize_t(header.size()))
            return;
        const int size = (header[16] << 8) | header[17];
        m_pageSize = size == 1 ? 65536 : size;
        struct stat status {};
        if (m_pageSize >= 512 && ::fstat(m_fd, &status) == 0)
            m_pages = std::uint32_t(status.st_size / m_pageSize);
    }

    bool usable() const { return m_pages > 0; }

    void advise(const std::vector<std::uint32_t> &pages) const
    {
        for (const std::uint32_t page : pages)
            ::posix_fadvise(m_fd, off_t(page - 1) * m_pageSize, m_pageSize, POSIX_FADV_WILLNEED);
    }

    // The children of an interior page; none for a leaf or a page that cannot be read as one.
    // `leaf` tells whether the page is a leaf.
    std::vector<std::uint32_t> children(std::uint32_t page, bool &leaf) const
    {
        std::vector<unsigned char> bytes(static_cast<std::size_t>(m_pageSize));
        std::vector<std::uint32_t> found;
        leaf = false;
        if (::pread(m_fd, bytes.data(), bytes.size(), off_t(page - 1) * m_pageSize) !=
            ssize_t(bytes.size()))
            return found;
        if (bytes[0] != IndexInterior && bytes[0] != TableInterior) {
            leaf = true;
            return found;
        }
        const auto word = [&](std::size_t at) {
            return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
                   std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        };
        const std::size_t cells = std::size_t(bytes[3]) << 8 | bytes[4];
        for (std::size_t cell = 0; cell < cells && 14 + 2 * cell <= bytes.size(); ++cell) {
            const std::size_t at = std::size_t(bytes[12 + 2 * cell]) << 8 | bytes[13 + 2 * cell];
            if (at + 4 <= bytes.size())
                found.push_back(word(at));
        }
        found.push_back(word(8));
        std::erase_if(found, [&](std::uint32_t child) { return child < 2 || child > m_pages; });
        return found;
    }

private:
    int m_fd;
    int m_pageSize = 0;
    std::uint32_t m_pages = 0;
};

// Asks for every page of the b-tree at `root`, a level at a time: each level is asked for whole,
// then read (its pages arrive together) for the next. The leaves are asked for and not read.
int AdviseTree(const DatabaseFile &file, std::uint32_t root)
{
    std::vector<std::uint32_t> level{root};
    int asked = 0;
    while (!level.empty() && asked + int(level.size()) <= LookupPagesAhead) {
        file.advise(level);
        asked += int(level.size());
        std::vector<std::uint32_t> next;
        for (const std::uint32_t page : level) {
            bool leaf = false;
            const std::vector<std::uint32_t> children = file.children(page, leaf);
            if (leaf)
                return asked; // all pages of a level are leaves alike
            next.insert(next.end(), children.begin(), children.end());
        }
        level = std::move(next);
    }
    return asked;
}

} // namespace

int ReadSmallLookupsAhead(sqlite3_stmt *statement)
{
    sqlite3 *connection = sqlite3_db_handle(statement);
    const char *sql = sqlite3_sql(statement);
    if (!sql)
        return 0;
    const std::set<std::uint32_t> roots = SmallRoots(connection, InnerLookups(connection, sql));
    if (roots.empty())
        return 0;
    const DatabaseFile file(sqlite3_db_filename(connection, "main"));
    if (!file.usable())
        return 0;
    int asked = 0;
    for (const std::uint32_t root : roots)
        asked += AdviseTree(file, root);
    return asked;
}
