#pragma once

#include "common/frame/record_rules.h"

// The search kinds of the brand-computer register, in the order of its pick list.
enum class BrandComputerSearch { CustomerOrAddress, ReceiptOrSerial, GoodsName, Latest500 };

// The register's statements: the branch's newest 100 at opening; a search by the kind's bound,
// escaped text, newest first and page by page, or the newest 500.
RecordQuery BrandComputerOpeningQuery(const QString &branchFilter);
RecordQuery BrandComputerSearchQuery(const Dialect &dialect, BrandComputerSearch kind,
                                     const QString &text, const QString &branchFilter);
// The warranty terms offered.
QStringList WarrantyTerms();

// The save checks of a machine sold, in the order the operator meets them; `customerShown` is
// the customer box's text (a record without a customer passes).
QList<RecordCheck> BrandComputerChecks(std::function<QString()> customerShown);

// The rules of the brand-computer register over Zorvik_新机记录: a record numbered by the
// database, its log rows naming that number.
class BrandComputerRules : public RecordRules {
public:
    BrandComputerRules(Session &session, DataModule &dm, Messages &messages);

    // The picture of the current row's goods; empty when it has none or it does not read.
    QByteArray GoodsPicture();

protected:
    RecordQuery openingQuery() const override;
    QString saveQuestion(bool isNew) const override;
    QString saveLog(bool isNew) const override;
    QString deleteLog() const override;
    void deleted() override;
};
