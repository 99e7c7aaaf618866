/*
 * Wraps a settlement page in three windows and registers the finance module's window factories.
 * The two modal dialogs start as an empty layout and build their page on first show, when the
 * session mode tells them which kind of settlement to handle; the supplier payment window builds
 * its page in the constructor. Each page brings its own rules object: a window first tells the
 * rules what to open and then refreshes the page. Closing goes through an OpenableWindow, which
 * reads the rules' edit state, so a document being composed keeps its window open.
 */
#include "finance/settlement_windows.h"
#include "finance/journal/customer_reconciliation_window.h"
#include "finance/journal/debt_overview_window.h"

#include "common/frame/lookup_dialogs.h"
#include "common/frame/openable_window.h"
#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "common/ui/form_helpers.h"
#include "finance/journal/cash_journal_window.h"
#include "finance/loans/loan_window.h"
#include "finance/money/credit_window.h"
#include "finance/money/income_expense_window.h"
#include "finance/money/prepayment_window.h"
#include "finance/money/transfer_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The right that chooses the branch scope of the supplier payment window.
constexpr int BranchScopeRight = 236;

// A page of the window's kind, shown in `window`, and its OpenableWindow.
SettlementPage *AddPage(QWidget *window, const WindowContext &context, SettlementKind kind)
{
    // The window needs its layout before this call, because the layout is used without a check;
    // the constructors install a QVBoxLayout first for that reason.
    auto *page = new SettlementPage(context, kind, window);
    window->layout()->addWidget(page);
    // A page added as its window shows is shown now, not later by the layout: the window's
    // activation gives the keyboard to its first control, and finds none while it is hidden.
    page->show();
    return page;
}

// Takes a function instead of a page pointer because the modal windows call this from their
// initializer lists, before a page exists. The function is run on each query, so a page created
// later is picked up, and until then the state is Browse.
OpenableWindow *Openable(QObject *window, const std::function<SettlementPage *()> &page)
{
    return new OpenableWindow(window, {[page] {
                                           SettlementPage *shown = page();
                                           return shown ? shown->rules().editState()
                                                        : EditState::Browse;
                                       },
                                       {},
                                       {}});
}

// Closing while composing is refused with the business named.
bool RefusesToClose(const OpenableWindow &openable, Messages &messages, QWidget *window)
{
    return openable.RefusesToClose(messages, window->windowTitle());
}

} // namespace

Tkfskfrm::Tkfskfrm(const WindowContext &context)
    : m_context(context)
    , m_openable(Openable(this, [this] { return m_page; }))
{
    setWindowTitle(QStringLiteral("结算时请核对结算金额和收付款账户"));
    resize(980, 640);
    new QVBoxLayout(this);
}

// In modes 4 and 5 the number has to arrive before the first show, since showEvent() opens
// whatever is stored here. Once the page exists, the document is loaded at once instead.
void Tkfskfrm::setBillNoToOpen(const QString &number)
{
    // Without a page the state is Browse, so a number given before the first show passes this
    // check.
    if (m_openable->editState() != EditState::Browse) {
        MsgInProgress(m_context.messages);
        return;
    }
    m_number = number;
    if (m_page) {
        m_page->rules().OpenNumber(number);
        m_page->refresh();
    }
}

void Tkfskfrm::showEvent(QShowEvent *event)
{
    // Only the first show builds the page. Later shows keep the page and its kind, and do not read
    // ReceiptWindowMode again.
    QDialog::showEvent(event);
    if (m_page)
        return;
    // Mode 5 gives the Payment page, finder callers 37 and 51, and OpenNumber(); mode 4 gives the
    // Receipt page, 36 and 50, and OpenNumber(). Mode 2, like other values, gives the Receipt
    // page, 36 and 50, and OpenLatest().
    const int mode = m_context.session.ReceiptWindowMode;
    m_page =
        AddPage(this, m_context, mode == 5 ? SettlementKind::Payment : SettlementKind::Receipt);
    m_page->setFinderCallers(mode == 5 ? 37 : 36, mode == 5 ? 51 : 50);
    // Leaving through close() raises a close event, so the page's own exit request meets the same
    // composing check as the title bar.
    connect(m_page, &SettlementPage::closeRequested, this, &QDialog::close);
    if (mode == 4 || mode == 5)
        m_page->rules().OpenNumber(m_number);
    else
        m_page->rules().OpenLatest();
    m_page->refresh();
}

void Tkfskfrm::closeEvent(QCloseEvent *event)
{
    if (RefusesToClose(*m_openable, m_context.messages, this))
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape calls reject() directly, without a close event, so the check in closeEvent() alone would
// let it drop a document being composed.
void Tkfskfrm::reject()
{
    if (!RefusesToClose(*m_openable, m_context.messages, this))
        QDialog::reject();
}

TYSgxslsfrm::TYSgxslsfrm(const WindowContext &context)
    : m_context(context)
    , m_page(nullptr)
    , m_scope(new QLabel)
{
    setWindowTitle(QStringLiteral("供应商付款结算业务"));
    resize(980, 640);
    auto *layout = new QVBoxLayout(this);
    auto *scopeRow = new QHBoxLayout;
    auto *pick = new QPushButton(QStringLiteral("选择业务所属机构"));
    scopeRow->addWidget(pick);
    scopeRow->addWidget(m_scope);
    scopeRow->addStretch();
    layout->addLayout(scopeRow);
    m_page = AddPage(this, m_context, SettlementKind::Payment);
    // The result is not kept: closeEvent() finds it again through OpenableWindowOf(this).
    Openable(this, [this] { return m_page; });
    // Starts like a report's scope, kept here: the session's report scope is not touched.
    const bool all = m_context.session.AllBranchesFlag == 1;
    // Scope 0 means every branch. With AllBranchesFlag 1 the scope is 0; otherwise an operator of
    // branch 3 starts with scope 3. The label below is chosen by the same flag so that both agree.
    m_page->rules().setBranchScope(all ? 0 : m_context.session.CurrentBranchId);
    m_scope->setText(
        QStringLiteral("业务所属机构：[%1]")
            .arg(all ? QStringLiteral("所有机构") : m_context.session.CurrentBranchName));
    connect(pick, &QPushButton::clicked, this, &TYSgxslsfrm::pickBranch);
    connect(m_page, &SettlementPage::closeRequested, this, [this] { CloseOwnWindow(this); });
    m_page->rules().OpenLatest();
    m_page->refresh();
}

// The right is asked before the chooser opens. A refused right or a cancelled choice leaves both
// the scope and its label as they were.
void TYSgxslsfrm::pickBranch()
{
    if (!CheckRight(m_context.session, *m_context.dm.Connection1(), m_context.messages,
                    BranchScopeRight))
        return;
    const std::optional<PickedBranch> picked =
        PickBranch(m_context.session, m_context.dm, m_context.messages, 200, this);
    if (!picked)
        return;
    // Scope and label change together, since the label is what tells the operator whose open items
    // are being settled.
    m_page->rules().setBranchScope(picked->id);
    m_scope->setText(QStringLiteral("业务所属机构：") + picked->label);
}

void TYSgxslsfrm::closeEvent(QCloseEvent *event)
{
    const OpenableWindow *openable = OpenableWindowOf(this);
    if (openable && RefusesToClose(*openable, m_context.messages, this))
        event->ignore();
    else
        QWidget::closeEvent(event);
}

// No title is set here because it depends on the refund direction, which is read in showEvent().
TThsfkfrm::TThsfkfrm(const WindowContext &context)
    : m_context(context)
    , m_openable(Openable(this, [this] { return m_page; }))
{
    resize(980, 640);
    new QVBoxLayout(this);
}

void TThsfkfrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_page)
        return;
    // Mode 2 is a refund from a supplier; any other value is handled as a refund to a customer.
    // The title set here is also the name RefusesToClose() passes on when it refuses.
    const bool fromSupplier = m_context.session.RefundWindowMode == 2;
    setWindowTitle(fromSupplier ? QStringLiteral("采购退货收款业务")
                                : QStringLiteral("销售退货付款业务"));
    m_page =
        AddPage(this, m_context,
                fromSupplier ? SettlementKind::SupplierRefund : SettlementKind::CustomerRefund);
    m_page->setFinderCallers(0, fromSupplier ? 54 : 53);
    connect(m_page, &SettlementPage::closeRequested, this, &QDialog::close);
    m_page->rules().OpenLatest();
    m_page->refresh();
}

void TThsfkfrm::closeEvent(QCloseEvent *event)
{
    if (RefusesToClose(*m_openable, m_context.messages, this))
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Covers Escape, which does not pass through closeEvent().
void TThsfkfrm::reject()
{
    if (!RefusesToClose(*m_openable, m_context.messages, this))
        QDialog::reject();
}

// Each factory builds a new window from the context it is given, so nothing is constructed during
// registration. A window type without an entry here has no factory from this function.
void RegisterFinanceWindows(WindowRegistry &windows)
{
    windows.add<Tkfskfrm>([](const WindowContext &c) { return new Tkfskfrm(c); });
    windows.add<TYSgxslsfrm>([](const WindowContext &c) { return new TYSgxslsfrm(c); });
    windows.add<TThsfkfrm>([](const WindowContext &c) { return new TThsfkfrm(c); });
    windows.add<TMLoanfrm>([](const WindowContext &c) { return new TMLoanfrm(c); });
    windows.add<TKfdzfrm>([](const WindowContext &c) { return new TKfdzfrm(c); });
    // Money documents.
    windows.add<TMTurnbankfrm>([](const WindowContext &c) { return new TMTurnbankfrm(c); });
    windows.add<TKfyfkfrm>([](const WindowContext &c) { return new TKfyfkfrm(c); });
    windows.add<TKfgzfrm>([](const WindowContext &c) { return new TKfgzfrm(c); });
    windows.add<TM_inoutfrm>([](const WindowContext &c) { return new TM_inoutfrm(c); });
    windows.add<TMLoanworkfrm>([](const WindowContext &c) { return new TMLoanworkfrm(c); });
    windows.add<TMCashfrm>([](const WindowContext &c) { return new TMCashfrm(c); });
}
