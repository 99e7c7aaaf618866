#include "common/ui/empty_date_box.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>

namespace {

// Hands Tab and Shift+Tab typed in an empty date box to the box's parent, which moves the
// keyboard on from the box as it does from a plain box.
class EmptyDateLeavesOnTab : public QObject {
public:
    explicit EmptyDateLeavesOnTab(QDateTimeEdit *box)
        : QObject(box)
    {
        setObjectName(QLatin1String(Name));
        box->installEventFilter(this);
    }
    static constexpr char Name[] = "emptyDateLeavesOnTab";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = static_cast<QDateTimeEdit *>(watched);
        if (event->type() != QEvent::KeyPress || box->date() != box->minimumDate() ||
            !box->parentWidget())
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
            return false;
        return QCoreApplication::sendEvent(box->parentWidget(), event);
    }
};

} // namespace

void ShowMissingDateAsEmpty(QDateTimeEdit *box)
{
    if (box->specialValueText().isEmpty())
        box->setSpecialValueText(QStringLiteral(" "));
    if (!box->findChild<QObject *>(QLatin1String(EmptyDateLeavesOnTab::Name),
                                   Qt::FindDirectChildrenOnly))
        new EmptyDateLeavesOnTab(box);
}
