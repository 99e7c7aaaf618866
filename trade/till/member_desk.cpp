/*
 * Carries out the member actions of the points pages against the database and tells the user the
 * outcome through Messages. Each writing action follows the same path: check the input, ask for
 * confirmation where the action has a question, then open a transaction, write the log row and the
 * data rows, and commit. Redeem and ChangePoints insert their own row first, because the number it
 * returns becomes the "No:" reference of the movements that follow. Those two catch database
 * errors and show them, while the gift and birthday actions let them pass to the caller.
 */
#include "trade/till/member_desk.h"

#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "core/data/transaction.h"
#include "schema/member_points.h"
#include "schema/posting_service.h"

namespace {

// The member had the points when checked but another redemption took them first.
struct PointsTaken {};

} // namespace

MemberDesk::MemberDesk(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
}

// A text that does not parse as an int, such as "12a" or one too large, skips the query and ends
// in the same message as an unknown card. "007" is looked up as card 7, and "00" passes the first
// check but is stopped by card != 0.
std::optional<Member> MemberDesk::FindMember(const QString &cardText)
{
    const QString text = cardText.trimmed();
    if (text.isEmpty() || text == QStringLiteral("0")) {
        m_messages.ShowInfo(QStringLiteral("请输入会员卡号~!"));
        return std::nullopt;
    }
    bool number = false;
    const int card = text.toInt(&number);
    if (number && card != 0) {
        QSqlQuery row = m_dm.Connection1()->exec(
            QStringLiteral("select 编号,名称,积分 from Zorvik_客户资料 where 卡号=:a and 卡号<>0"),
            {{"a", card}});
        // The points are a snapshot from this moment. Redeem compares against them first but
        // leaves the final decision to SpendPoints.
        if (m_dm.Connection1()->next(row))
            return Member{row.value(0).toInt(), card, row.value(1).toString(),
                          Money::fromSql(row.value(2))};
    }
    m_messages.ShowInfo(QStringLiteral("没有此会员VIP卡号,请重新输入~!"));
    return std::nullopt;
}

// Both amounts are in the same fixed-point units, so the scale cancels out and integer arithmetic
// is exact. For 27 points over 10 pieces whole is 2 and rest 7; 14 is more than 10, so the result
// is 3. An exact half moves up only when whole is odd. A quantity of zero or less gives 0 and
// avoids the division.
int MemberDesk::PointsPerUnit(Money points, Money quantity)
{
    if (quantity <= Money())
        return 0;
    const int64_t whole = points.units() / quantity.units();
    const int64_t rest = points.units() % quantity.units();
    const bool up = 2 * rest > quantity.units() || (2 * rest == quantity.units() && whole % 2 != 0);
    return int(whole + (up ? 1 : 0));
}

// A warehouse that is not found becomes an empty text through toString, which Redeem takes as the
// sign that no default warehouse is set.
QString MemberDesk::GiftWarehouseName() const
{
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select 仓库名字 from 仓库资料 where 仓库编号=:a"),
                 {{"a", m_session.DefaultWarehouseId}})
        .toString();
}

// The checks run before the transaction opens, so a refused request leaves no rows, not even a log
// entry.
std::optional<int> MemberDesk::Redeem(const std::optional<Member> &member, const PointsGift &gift,
                                      Money quantity)
{
    if (!member) {
        m_messages.ShowInfo(QStringLiteral("VIP卡号不能为零,请重新输入~!"));
        return std::nullopt;
    }
    if (GiftWarehouseName().isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("换领仓库不能为空,请在系统基本设置设立基本仓库~!"));
        return std::nullopt;
    }
    if (member->name.isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("换领活动客户不能为空,请输入VIP卡号~!"));
        return std::nullopt;
    }
    if (quantity.isZero() || gift.goods == 0) {
        m_messages.ShowInfo(QStringLiteral("请输入换领量品数量~!"));
        return std::nullopt;
    }
    // A negative quantity or gift price would give the member points and put the gift back.
    if (quantity < Money()) {
        m_messages.ShowInfo(QStringLiteral("换领数量必须大于零，请重新输入~!"));
        return std::nullopt;
    }
    // Rounded to whole points after multiplying: 2 pieces at 30 points need 60. A fraction of a
    // piece can round down to 0, which the next check refuses, so no gift goes out for nothing.
    const Money needed = quantity.times(Money::fromInt(gift.pointsPerUnit)).rounded(0);
    if (needed <= Money()) {
        m_messages.ShowInfo(
            QStringLiteral("换领礼品需要的积分必须大于零，请在积分换领商品中修改~!"));
        return std::nullopt;
    }
    // Built ahead because the same message serves the check below and the PointsTaken handler.
    const QString tooFew =
        QStringLiteral("领取礼品需要积分【%1】,客户积分不够,请减少数量~!").arg(needed.toString(0));
    if (needed > member->points) {
        m_messages.ShowInfo(tooFew);
        return std::nullopt;
    }
    Database &db = *m_dm.Connection1();
    int number = 0;
    try {
        Transaction transaction(db);
        LogOperation(db, m_session, QStringLiteral("会员换领礼品，VIP-No:%1").arg(member->card));
        QSqlQuery row = db.exec(
            QStringLiteral("insert into POS积分换领表(VIP号,输入日期,单位,编号,数量,积分,操作员,"
                           "仓库,原积分) values (:a,:b,:c,:d,:e,:f,:g,:h,:i) returning 单号"),
            {{"a", member->card},
             {"b", m_session.CurrentDate},
             {"c", member->id},
             {"d", gift.goods},
             {"e", quantity.toSqlText()},
             {"f", needed.toString(0)},
             {"g", m_session.CurrentOperatorId},
             {"h", m_session.DefaultWarehouseId},
             {"i", member->points.rounded(0).toString(0)}});
        // The returned number is needed at once by the rows below, and finish releases the result
        // before the connection runs further statements.
        number = db.next(row) ? row.value(0).toInt() : 0;
        row.finish();
        const QString reference = QStringLiteral("No:%1").arg(number);
        // Movements are dated at midnight of the session's date, not at the clock time.
        const QDateTime moment(m_session.CurrentDate, QTime(0, 0));
        // The points go in negative, so 60 needed points are posted as -60. A false result means
        // the balance no longer covers them; the throw then leaves the block before commit,
        // abandoning the log and redemption rows written above.
        if (!SpendPoints(db,
                         {member->card, reference, QStringLiteral("积分换领"), -needed, moment}))
            throw PointsTaken();
        // Uses the same reference and moment as the points movement, so the stock and points sides
        // of one redemption can be matched.
        PostingService(db).addMovements(reference, moment,
                                        {{gift.goods, m_session.DefaultWarehouseId, Money(),
                                          quantity, Money(), QStringLiteral("积分换领")}});
        // Reached after all four writes have succeeded; leaving earlier keeps none of them.
        transaction.commit();
    } catch (const PointsTaken &) {
        // PointsTaken is not a std::exception, so it needs its own handler and is shown as plain
        // information instead of an error.
        m_messages.ShowInfo(tooFew);
        return std::nullopt;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return std::nullopt;
    }
    return number;
}

// The kind alone decides the sign, and a sign typed with the points is dropped: -50 with "增加" is
// stored as 50, and 50 with "减少" as -50. Redeem can fail for lack of points, while this method
// adds its movement without such a condition.
std::optional<int> MemberDesk::ChangePoints(const std::optional<Member> &member,
                                            const QString &kind, int points, const QString &note)
{
    if (!member || member->name.isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请先选择需要变动积分的客户，请输入VIP号码~！~!"));
        return std::nullopt;
    }
    // The kind is compared with the exact texts offered by the page, so the blank first choice is
    // refused here.
    if (kind != QStringLiteral("增加") && kind != QStringLiteral("减少")) {
        m_messages.ShowInfo(QStringLiteral("积分变动类型不能为空，请重新选择~!"));
        return std::nullopt;
    }
    if (points == 0) {
        m_messages.ShowInfo(QStringLiteral("变动积分不能为零，请输入~!"));
        return std::nullopt;
    }
    // A decrease is not checked against the balance: the shop may take points below zero.
    const int signedPoints = kind == QStringLiteral("减少") ? -qAbs(points) : qAbs(points);
    Database &db = *m_dm.Connection1();
    int number = 0;
    try {
        Transaction transaction(db);
        // The log gives the amount without a sign, because the kind in front of it already tells
        // the direction.
        LogOperation(db, m_session,
                     QStringLiteral("%1会员积分，VIP-No:%2-%3分")
                         .arg(kind)
                         .arg(member->card)
                         .arg(qAbs(points)));
        QSqlQuery row = db.exec(
            QStringLiteral("insert into POS积分变动表(类型,说明,VIP,积分,日期,操作员,客户) values "
                           "(:a,:b,:c,:d,:e,:f,:g) returning 编号"),
            {{"a", kind},
             {"b", SqlText(note)},
             {"c", member->card},
             {"d", signedPoints},
             {"e", m_session.CurrentDate},
             {"f", m_session.CurrentOperatorId},
             {"g", member->id}});
        number = db.next(row) ? row.value(0).toInt() : 0;
        row.finish();
        // Quotes the number of the row just inserted, so the insert has to come first.
        AddPointsMovement(db, {member->card, QStringLiteral("No:%1").arg(number),
                               kind + QStringLiteral("积分"), Money::fromInt(signedPoints),
                               QDateTime(m_session.CurrentDate, QTime(0, 0))});
        transaction.commit();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return std::nullopt;
    }
    return number;
}

// A given row means an update of that catalogue entry, no row means a new one. The points are the
// price of the whole quantity: 25 points for 10 pieces are entered as 25 and 10.
bool MemberDesk::SaveGift(std::optional<int> row, int goods, const QString &name,
                          const QString &unit, Money quantity, Money points)
{
    if (unit.isEmpty() || goods == 0) {
        m_messages.ShowInfo(QStringLiteral("请选择换领商品!"));
        return false;
    }
    if (quantity.isZero()) {
        m_messages.ShowInfo(QStringLiteral("请输入换领商品数量!"));
        return false;
    }
    if (points.isZero()) {
        m_messages.ShowInfo(QStringLiteral("请输入换领商品需要积分额!"));
        return false;
    }
    if (quantity < Money() || points < Money()) {
        m_messages.ShowInfo(QStringLiteral("换领商品数量和需要积分必须大于零!"));
        return false;
    }
    const QString question = row ? QStringLiteral("确定修改积分换领商品-%1？").arg(name)
                                 : QStringLiteral("确定输入新的积分换领商品？");
    // True means the user answered no. The question comes before the transaction, so none stays
    // open while the dialog waits.
    if (m_messages.AskYesNoIsNo(question))
        return false;
    Database &db = *m_dm.Connection1();
    Transaction transaction(db);
    LogOperation(db, m_session,
                 (row ? QStringLiteral("修改积分商品-") : QStringLiteral("新增积分商品-")) + name);
    // One parameter set serves both statements; "r" is named by the update alone.
    const SqlParams values{{"a", goods},
                           {"b", name},
                           {"c", quantity.toSqlText()},
                           {"d", unit},
                           {"e", points.toSqlText()},
                           {"r", row.value_or(0)}};
    db.exec(row ? QStringLiteral("update POS积分活动表 set 编号=:a,品名=:b,数量=:c,单位=:d,积分=:e "
                                 "where 自动编号=:r")
                : QStringLiteral("insert into POS积分活动表(编号,品名,数量,单位,积分) values "
                                 "(:a,:b,:c,:d,:e)"),
            values);
    transaction.commit();
    return true;
}

// Answering no returns without a sign to the caller, which therefore has to read the list again in
// either case.
void MemberDesk::DeleteGift(int row, const QString &name)
{
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否删除积分换领商品-%1？").arg(name)))
        return;
    Database &db = *m_dm.Connection1();
    Transaction transaction(db);
    LogOperation(db, m_session, QStringLiteral("删除积分商品-") + name);
    db.exec(QStringLiteral("delete from POS积分活动表 where 自动编号=:r"), {{"r", row}});
    transaction.commit();
}

bool MemberDesk::SaveBirthday(bool isNew, int member, const QString &name, const QString &month,
                              const QString &day)
{
    Database &db = *m_dm.Connection1();
    if (member == 0) {
        m_messages.ShowInfo(QStringLiteral("请输入会员名称!"));
        return false;
    }
    // Checked for new rows alone, so that a member already entered gets a clear message instead of
    // a database error.
    if (isNew &&
        db.scalar(QStringLiteral("select 编号 from 会员资料 where 编号=:a"), {{"a", member}})
            .isValid()) {
        m_messages.ShowInfo(QStringLiteral("会员生日资料已经录入，可以查询后再进修改!"));
        return false;
    }
    if (month.isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请选择会员生日月份!"));
        return false;
    }
    if (day.isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请选择会员生日日子!"));
        return false;
    }
    if (m_messages.AskYesNoIsNo(QStringLiteral("确定保存会员-%1-的生日资料吗？").arg(name)))
        return false;
    Transaction transaction(db);
    // The log row shares the transaction with the birthday row, so neither is kept without the
    // other.
    LogOperation(db, m_session,
                 (isNew ? QStringLiteral("新增") : QStringLiteral("修改")) +
                     QStringLiteral("会员生日-") + name);
    // The key refuses a row another machine added meanwhile.
    db.exec(isNew ? QStringLiteral("insert into 会员资料(编号,月,日) values (:a,:b,:c)")
                  : QStringLiteral("update 会员资料 set 月=:b,日=:c where 编号=:a"),
            {{"a", member}, {"b", month}, {"c", day}});
    transaction.commit();
    return true;
}

// Removes the birthday row alone; the customer record it refers to is not touched.
void MemberDesk::DeleteBirthday(int member, const QString &name)
{
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否会员-%1-生日资料？").arg(name)))
        return;
    Database &db = *m_dm.Connection1();
    Transaction transaction(db);
    LogOperation(db, m_session, QStringLiteral("删除会员生日-") + name);
    db.exec(QStringLiteral("delete from 会员资料 where 编号=:a"), {{"a", member}});
    transaction.commit();
}
