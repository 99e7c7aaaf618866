/*
 * Tells the window registry how to make the partner and organisation windows. No window is created
 * here: each type is registered with a function that builds it when called, taking the session,
 * data module and other services from the context passed at that moment.
 */
#include "masterdata/organisation/organisation_windows.h"

#include "masterdata/organisation/account_window.h"
#include "masterdata/organisation/contact_window.h"
#include "masterdata/organisation/customer_window.h"
#include "masterdata/organisation/department_window.h"
#include "masterdata/organisation/employee_window.h"
#include "masterdata/organisation/subject_window.h"
#include "masterdata/organisation/supplier_window.h"
#include "masterdata/organisation/warehouse_window.h"

void RegisterOrganisationWindows(WindowRegistry &windows)
{
    // This window and the next also take the web search site from the program settings, so they
    // need one argument more than the others.
    windows.add<TCusfrm>([](const WindowContext &c) {
        return new TCusfrm(c.session, c.dm, c.messages, c.report, c.program.webSearchSite);
    });
    windows.add<TProVfrm>([](const WindowContext &c) {
        return new TProVfrm(c.session, c.dm, c.messages, c.report, c.program.webSearchSite);
    });
    windows.add<TPhofrm>(
        [](const WindowContext &c) { return new TPhofrm(c.session, c.dm, c.messages, c.report); });
    // No report is passed on, as this constructor takes none.
    windows.add<TDeparfrm>(
        [](const WindowContext &c) { return new TDeparfrm(c.session, c.dm, c.messages); });
    windows.add<TEmpfrm>(
        [](const WindowContext &c) { return new TEmpfrm(c.session, c.dm, c.messages, c.report); });
    windows.add<TWarefrm>(
        [](const WindowContext &c) { return new TWarefrm(c.session, c.dm, c.messages); });
    windows.add<TMBankfrm>(
        [](const WindowContext &c) { return new TMBankfrm(c.session, c.dm, c.messages); });
    windows.add<TMSubjectfrm>(
        [](const WindowContext &c) { return new TMSubjectfrm(c.session, c.dm, c.messages); });
}
