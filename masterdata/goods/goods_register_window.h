#pragma once

#include "common/routines/program_settings.h"
#include "masterdata/goods/goods_history.h"
#include "masterdata/goods/goods_register.h"

#include <QHash>
#include <QWidget>

#include <functional>

class GoodsEntryForm;
class DataGrid;
class DatasetModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class MenuCommands;
class DocumentWindows;
class Report;
struct WindowContext;

// "商品管理": the goods list with its two search panels, the detail panel bound to the current
// goods, the similar-goods list and the pack/loose link. Opened as a child window.
class Tproglfrm : public QWidget {
    Q_OBJECT
public:
    Tproglfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);
    // As the main window makes it: with the shared report object for the print menu.
    explicit Tproglfrm(const WindowContext &context);

    GoodsRegister &logic() { return m_logic; }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void connectEntryForm();
    void buildListMenu();
    void buildPrintMenu();
    void openLibrary();
    QWidget *buildHistoryPanel();
    void toggleHistory();
    void followHistory();
    // The stock-flow window on the current goods in one warehouse (0: all).
    void trackStock(int warehouseId);
    QWidget *buildPicturePanel();
    void showPicture();
    QWidget *buildSearchPanels();
    void guarded(const std::function<void()> &action);
    void stateButtonClicked();
    void modifyButtonClicked();
    void searchText();
    void refreshState();
    void refreshLink();
    void focusRefused();
    void fillLists();
    void pickLink();
    void toggleDetail();
    void toggleCostColumns();
    void toggleBatchEdit();
    bool finishBatchRow();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    GoodsRegister m_logic;
    Report *m_report = nullptr;         // none: the print menu offers only the export
    ProgramSettings m_program;          // the online goods library's connection
    MenuCommands *m_commands = nullptr; // none: the drill-downs are disabled
    DocumentWindows *m_documents = nullptr;
    GoodsHistory m_history;
    QWidget *p6;
    QToolButton *b8;
    DataGrid *g2, *g3;
    QAction *m_trackAll;
    bool m_opened = false;

    DataGrid *g1;
    DatasetModel *m_listModel;
    GoodsEntryForm *p4;
    QToolButton *b1, *b2, *b3, *b4, *b5, *b6, *b9, *b11, *c_4, *XPButton1, *xp1, *XPButton3, *c_2;
    QLineEdit *e_1;
    QComboBox *e_2;
    QRadioButton *c1, *c2, *c3, *c_5, *c_6, *c_7, *c_8;
    QCheckBox *C_1;
    QWidget *m_picturePanel;
    QLabel *Image2;
};
