#pragma once

#include "tests/trade/sales/sales_fixture.h"
#include "trade/sales/enterprise_sales.h"

// The enterprise window's rules and frame beside a sales desk, on its session, data module and
// messages.
struct EnterpriseDesk {
    explicit EnterpriseDesk(SalesDesk &desk)
        : rules(desk.session, *desk.dm, desk.messages, desk.orders)
        , frame(desk.session, *desk.dm, desk.messages, EnterpriseSalesKind(), rules)
    {
        rules.attach(frame);
        frame.Open();
    }
    // Goods 1 picked into the line panel.
    void pick()
    {
        frame.entry().goods = QStringLiteral("1");
        frame.entry().name = QStringLiteral("螺丝");
        frame.NameChanged();
    }
    // Goods 1 in packs of `perPack`, `packs` of them.
    bool addPacks(const char *perPack, const char *packs)
    {
        pick();
        rules.pack().perPack = QString::fromLatin1(perPack);
        rules.pack().packs = QString::fromLatin1(packs);
        rules.PackChanged();
        return frame.AddLine();
    }

    EnterpriseSalesRules rules;
    DocumentFrame frame;
};
