/*
 * Declares the window for brand computers sold and its registration function; the constructor
 * assigns the public widget pointers, which have no initial value and must not be read earlier.
 */
#pragma once

#include "common/frame/record_window.h"
#include "common/ui/window_registry.h"

class QComboBox;
class QLabel;
class QLineEdit;

// 品牌商品资料库/品牌电脑客户资料库: one record per brand computer sold.
class TZNewComfrm : public RecordWindow {
    Q_OBJECT
public:
    explicit TZNewComfrm(const WindowContext &context, QWidget *parent = nullptr);

    QComboBox *DP1;
    QLineEdit *f1;
    QToolButton *b8;
    QLabel *Image1;

private:
    void search();
    void showPicture();
};

void RegisterServiceRegisterWindows(WindowRegistry &windows);
