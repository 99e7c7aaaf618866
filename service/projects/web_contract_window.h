#pragma once

#include "common/frame/record_window.h"
#include "common/ui/window_registry.h"

class QLineEdit;
class QRadioButton;

// 软件网站业务管理: software and website contracts with their access data.
class Tzkjhlfrm : public RecordWindow {
    Q_OBJECT
public:
    explicit Tzkjhlfrm(const WindowContext &context, QWidget *parent = nullptr);

    QLineEdit *searchText;
    QRadioButton *completed, *open, *cancelled, *all;
    QRadioButton *byCustomer, *byProject;
    QToolButton *b6;
    DataGrid *g3; // the customer suggestions

protected:
    void showState() override;

private:
    // A password box shows dots; the button beside it shows the text while it is held down.
    void maskPassword(const QString &field, const char *revealName);
    void openAddress(const QString &field, bool domain);
    void search();
};
