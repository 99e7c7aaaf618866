#pragma once

#include "common/frame/document_frame.h"
#include "common/routines/data_module.h"
#include "common/routines/local_settings.h"
#include "stock/stock_documents.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/rendezvous.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A document's rules with a meeting point inside the first attempt of a save, and before a
// delete's transaction: every party has passed the checks made before its transaction when
// they go on.
template <class Rules> class Meeting : public Rules {
public:
    using Rules::Rules;
    void saving(Database &db, const Dataset &header, bool creating) override
    {
        meet();
        Rules::saving(db, header, creating);
    }
    bool refusesDelete(Messages &messages, const Dataset &header) override
    {
        meet();
        return Rules::refusesDelete(messages, header);
    }
    void meet()
    {
        if (meeting) {
            meeting->arriveAndWait();
            meeting = nullptr;
        }
    }
    Rendezvous *meeting = nullptr;
};

// One operator's machine: its own connection to the account set and its own local file.
// Machines numbering new documents at once are different machines: one machine numbers one
// document at a time.
struct StockDesk {
    explicit StockDesk(const DatabasePtr &business, int machine = 1)
        : local(openEmptyDatabase(Engine::SQLite))
    {
        session.MachineNo = machine;
        QStringList scratch;
        for (const DocumentDescriptor *kind : StockDocumentKinds())
            scratch << kind->posting.lineTable;
        LocalSettingsFile::createScratchTables(*local, scratch);
        session.setClock(QDateTime(QDate(2024, 6, 11), QTime(10, 0)));
        session.DeploymentType = QStringLiteral("单机");
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        session.DefaultWarehouseId = 1;
        dm = std::make_unique<DataModule>(session, Database::open(business->target()), local);
        dm->Q_Product.open();
    }
    Session session;
    DatabasePtr local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
};

// A line of `quantity` of the goods found by `mnemonic`, in its main unit, at `price` when given.
inline bool AddGoodsLine(DocumentFrame &frame, const char *mnemonic, const char *quantity,
                         const char *price = nullptr)
{
    frame.GoodsTyped(QString::fromLatin1(mnemonic));
    frame.GoodsEnter(QString::fromLatin1(mnemonic));
    frame.entry().quantity = QString::fromLatin1(quantity);
    if (price)
        frame.entry().price = QString::fromLatin1(price);
    return frame.AddLine();
}

// A stock window's rules on a desk of their own, opened on the newest bills: what each party
// of a race works with.
template <class Rules> struct DeskWindow {
    template <class... Extra>
    explicit DeskWindow(const DatabasePtr &business, int machine = 1, Extra &&...extra)
        : desk(business, machine)
        , rules(desk.session, *desk.dm, desk.messages, std::forward<Extra>(extra)...)
    {
        rules.frame().Open();
    }
    DocumentFrame &frame() { return rules.frame(); }
    // A new document `enter` fills (its header and lines); false when a step was refused.
    bool begin(const std::function<bool(Rules &)> &enter) { return frame().New() && enter(rules); }
    // A new document (begin) or a change of the newest one, saved at the meeting point; when
    // it cannot be entered, the others are let go on. Only for rules with a meeting point.
    bool saveNewAt(Rendezvous &meeting, const std::function<bool(Rules &)> &enter)
    {
        return saveAt(meeting, begin(enter));
    }
    bool saveChangeAt(Rendezvous &meeting, const std::function<bool(Rules &)> &change)
    {
        return saveAt(meeting, frame().Modify() && change(rules));
    }
    // Deletes the newest document at the meeting point.
    bool deleteAt(Rendezvous &meeting)
    {
        rules.meeting = &meeting;
        const bool deleted = frame().Delete();
        rules.meet(); // refused before the meeting point: let the others go on
        return deleted;
    }
    std::string told() const { return desk.messages.shown.join(u'|').toStdString(); }

    StockDesk desk;
    Rules rules;

private:
    bool saveAt(Rendezvous &meeting, bool entered)
    {
        if (!entered) {
            meeting.arrive();
            return false;
        }
        rules.meeting = &meeting;
        return frame().Save();
    }
};

// A new document of the rules' kind saved on a desk of its own (DeskWindow::begin); its number.
template <class Rules>
QString SavedOnDesk(const DatabasePtr &business, const std::function<bool(Rules &)> &enter)
{
    DeskWindow<Rules> window(business);
    EXPECT_TRUE(window.begin(enter)) << window.told();
    EXPECT_TRUE(window.frame().Save()) << window.told();
    return window.frame().number();
}
