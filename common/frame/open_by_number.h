#pragma once

#include "common/frame/document_frame.h"

#include <QString>

#include <optional>

class Dataset;

// The document windows as OpenBillByNumber reaches them (the main window answers for them).
class DocumentWindows {
public:
    virtual ~DocumentWindows() = default;
    // The EditState of the open window of that class; Browse when none is open.
    virtual EditState editState(const QString &windowClass) = 0;
    // Brings the window to the front, creating it when it is not open, as its menu command
    // does (rights included); its header dataset, or null when no window came up.
    virtual Dataset *raise(const QString &windowClass) = 0;
    // Shows the receipts and payments window modally in `mode` (4 receipt, 5 payment); it
    // loads the document `number` itself.
    virtual void showReceipts(int mode, const QString &number) = 0;
    // Hands the number to the open window of that class when it loads numbers itself
    // (OpenableWindow); false when no such window is open.
    virtual bool openNumber(const QString &windowClass, const QString &number)
    {
        (void)windowClass;
        (void)number;
        return false;
    }
};

// The window a document number opens in, read from the number's prefix.
struct BillTarget {
    QString prefix;
    QString windowClass;
    QString headerTable; // empty for the receipts and payments window
    QString numberColumn;
    int receiptsMode = 0; // 4 or 5 for the receipts and payments window
    // Another kind's numbers share the prefix: only a number the header table holds opens.
    bool onlyWhenStored = false;
};

// The target of a number: the prefix is the first letter of a 15-character number or the
// first two of a 12-character one. Nothing for any other length or an unknown prefix.
std::optional<BillTarget> BillTargetOf(const QString &number, const QString &editionName);

// Opens the document in the window that owns its kind, unless that window is entering or
// changing a document (whatever the kind). Unknown numbers do nothing.
void OpenBillByNumber(DataModule &dm, Messages &messages, DocumentWindows &windows,
                      const QString &editionName, const QString &number);
