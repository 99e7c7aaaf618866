#pragma once

#include "common/routines/program_settings.h"
#include "core/data/dataset.h"

#include <QUrl>

#include <optional>

class DataModule;
class Messages;
struct Session;

// The remote goods library of the installation's settings, a PostgreSQL database; it is
// waited for a few seconds at most.
ConnectionSpec ProductLibrarySpec(const ProgramSettings &settings);
constexpr int ProductLibraryConnectTimeoutSeconds = 5;

// "网上产品资料库" (TPosortherfrm) without its widgets: the goods of the remote library by
// category or search, a web look-up of a goods name and the import of a goods into the own
// account set.
class GoodsLibrary {
public:
    GoodsLibrary(Session &session, DataModule &dm, Messages &messages, ProgramSettings settings);

    Dataset categories; // 类别 of the library, in order
    Dataset goods;      // the library's goods shown

    // FormShow: connects and loads the categories and the 50 newest enabled goods. A library
    // that is not set up or does not answer is told once ("联网失败，请检查网络~!"), false.
    bool Open();
    bool connected() const { return m_library != nullptr; }

    void ChooseCategory(const QString &category);
    // "查询": goods whose name or mnemonic contains the text, within categories containing the
    // category box's text; nothing for an empty text.
    bool Search(const QString &text, const QString &category);
    // A choice in the category box.
    void FilterCategory(const QString &category);

    // The web search page for the current goods (its name in "word"); nothing without a page
    // set up or without goods.
    std::optional<QUrl> WebLookupUrl() const;
    // "将此商品导入系统商品资料库": refused before anything is written when the own account set
    // has the name; otherwise the log row, the goods (with the register's new-entry values
    // where the library has none) and its default-unit row in one transaction, then the
    // message.
    bool Import();

private:
    void list(const QString &where, const SqlParams &params, const QString &tail);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    ProgramSettings m_settings;
    DatabasePtr m_library;
};
