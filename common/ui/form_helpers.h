#pragma once

#include "common/routines/session.h"
#include "common/routines/standard_messages.h"

#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>

class QTreeWidget;

class DataModule;
class Dataset;
class Messages;
class QAbstractButton;
class QComboBox;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QPainter;
class QPixmap;
class QRect;
class QToolButton;
class QWidget;
struct QMetaObject;

// The state buttons of a register or document window. FormMode 0 (editing): the buttons read
// "确定" and "取消" in red and the controls are disabled; FormMode 1 (browsing): "新增" and
// "修改" in black and the controls enabled; any other mode leaves everything as it is.
void SetEditButtons1(int formMode, QAbstractButton *first, QAbstractButton *second,
                     QWidget *control);
void SetEditButtons2(int formMode, QAbstractButton *first, QAbstractButton *second,
                     QWidget *control1, QWidget *control2);
void SetEditButtons4(int formMode, QAbstractButton *first, QAbstractButton *second,
                     QWidget *control1, QWidget *control2, QWidget *control3, QWidget *control4);

// Fills a combo box with the texts of `field` of every row the SQL returns; the old items
// and the edit text go first.
void FillCombo(QComboBox *combo, DataModule &dm, const QString &sql, const QString &field,
               const SqlParams &params = {});

// A bill search started from a document window's state button and search box (a line edit or
// an editable combo box); the box gets the focus when it is empty.
SearchOutcome SearchBills(Messages &messages, DataModule &dm, QAbstractButton *stateButton,
                          QWidget *searchBox, Dataset &query, const QString &sql,
                          const SqlParams &params = {});

// The menu commands open a window only when none of its class is open yet. When one is, it is
// restored (or shown), raised and focused, and the answer is true. Top-level windows and the
// children of every work area count.
bool BringToFront(const QMetaObject &windowClass);
// The same for the class of a window the caller still holds; false for none.
bool BringToFront(const QWidget *window);
// The open window of the class (as BringToFront finds it), or nullptr.
QWidget *OpenWindowOf(const QMetaObject &windowClass);
// Closes the window that holds `inside`, as its own close button does: the work-area frame
// around it (which asks the window first, so a window that may not close stays), or the
// top-level window it sits in. Closing the inner widget alone would leave an empty frame.
void CloseOwnWindow(QWidget *inside);
// The form that holds `inside`: the widget of the work-area frame around it, or the top-level
// window it sits in (never the main window around a work-area form).
QWidget *OwnForm(QWidget *inside);

// Windows made of plain widgets (a window's own class over QWidget) are announced to screen
// readers under their titles as dialogs or windows, as QDialog and QMainWindow are, while they
// are windows; inside the work area their frame announces them. Called once the program has a
// main window; later calls change nothing.
void AnnounceWidgetWindows();

// Report scope of a window: ReportBranchFilter takes the branch filter, the label names the
// branch (or all branches).
void ShowBranchScope(Session &session, QLabel *label);

// The size a window opens at: `wanted` where its screen's free area holds that with the
// window's frame, else as much as the area holds (on a 1024 × 768 screen the title bar and the
// task bar stay in sight).
QSize SizeOnScreen(const QWidget *window, const QSize &wanted);

// Writes a child window's notes into the status panes "s2" and "s3" of the main window.
void ShowStatusPanes(QWidget *mainWindow, const QString &s2, const QString &s3);
// Clears the texts of the status panes "s2" and "s3" of the main window.
void ClearStatusPanes(QWidget *mainWindow);

// An http or https address: the only addresses handed to the browser.
bool IsWebAddress(const QUrl &url);
// A local file the desktop may open with its own program: a document or picture by its
// extension (doc, xls, pdf, txt, jpg, …). Pages, scripts, programs and names without an
// extension never are.
bool IsOpenableDocument(const QString &path);
// The address of a help page: `pageName` under `helpSite` (an http/https address or a local
// folder), or `pageName` itself when it is a full http/https address. Only web addresses and
// local .htm/.html files are ever opened; anything else gives an empty address.
QUrl HelpPageUrl(const QString &helpSite, const QString &pageName);
// Opens the session's help page with the system's browser; false when there is nothing that
// may be opened.
bool ShowHelpPage(const Session &session, const QString &helpSite);

// Pictures under the images folder. A missing or unreadable file leaves the control as it was
// and answers false; nothing throws.
bool LoadImagePicture(QLabel *label, const QString &imagesFolder, const QString &fileName);
bool LoadImageGlyph(QAbstractButton *button, const QString &imagesFolder, const QString &fileName);
bool LoadDxbt1Picture(QLabel *label, const QString &imagesFolder);
bool LoadDxbtPicture(QLabel *label, const QString &imagesFolder);
// A panel with dxbt.bmp stretched behind the controls of the layout the caller sets on it; its
// size comes from that layout, never from the picture. Without the file it is a plain panel.
QLabel *DxbtPanel(const QString &imagesFolder);
// Window background: dxbt-1.bmp tiled behind the window's controls.
bool LoadBackgroundPicture(QWidget *window, const QString &imagesFolder);

// Reads a picture file into the dataset's second field (the picture blob) and posts the row.
// A file that cannot be read or a row that cannot be posted is told to the operator
// ("图片没有正确保存，请重新操作。") and leaves the row in its edit state; the answer is false.
bool LoadPictureFileIntoRecord(Messages &messages, Dataset &dataset, const QString &fileName);
// The same after asking for the file; false, with nothing changed, when none is chosen.
bool LoadPictureIntoRecord(QWidget *parent, Messages &messages, Dataset &dataset);

// Fills the window with a scrolling view of `content`, centred horizontally and 20 pixels from
// the top, as the navigation and guidance pages show their panels.
void ShowCentredContent(QWidget *window, QWidget *content);

// Covers the rectangle with copies of the picture from its top left corner.
void TileGraphic(QPainter &painter, const QRect &rect, const QPixmap &picture);

// A tool-bar button showing its caption only, named for lookups and tests.
QToolButton *TextToolButton(const char *objectName, const char *caption);
// Puts `button` to the right of `box`, a widget of `grid`: the two share the box's cell (and
// span), the box taking the room.
void PlaceBesideInGrid(QGridLayout *grid, QWidget *box, QWidget *button);
// Fills `tree` with the rows of `list`, each under the row its `parentField` names (a row whose
// parent is not listed at the top), one column per field of `columns`; an item's data is its key.
void FillTreeFromParents(QTreeWidget *tree, Dataset &list, const QString &keyField,
                         const QString &parentField, const QStringList &columns);

// Runs a window's action so that no exception leaves a button's handler: a database error is
// shown; a refusing dataset hook (DatasetAbort) has told the operator already.
void RunGuarded(Messages &messages, const std::function<void()> &action);

// What every window the operator opens keeps to: its caption is its accessible name, and an
// Escape that none of its controls took closes it as its quit button does (CloseOwnWindow; a
// dialog rejects on Escape by itself). Call once the caption is set; the main window calls it
// again on every window it opens, which changes nothing more.
void ApplyWindowConventions(QWidget *window);
// An Enter typed into a box of the dialog stays the box's: no push button of the dialog is
// pressed by it, none being the default button nor becoming it when it has the focus. Call
// once the dialog's buttons are made.
void KeepEnterInBoxes(QWidget *dialog);

// A save dialog for a backup file (*.bak) proposing `proposedName` in the last folder saved
// into; the chosen file, its folder remembered, or empty when the operator cancels.
QString ChooseBackupFile(QWidget *parent, const QString &title, const QString &proposedName);
