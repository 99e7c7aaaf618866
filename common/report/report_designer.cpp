/*
 * Builds the layout designer window and keeps three views of one template editor in step: the tree
 * of bands and items, the property table and the preview. An edit goes to the editor first, and
 * the tree's selection says which band and item it applies to. Adding or removing entries rebuilds
 * the tree; changed() then refills the table and restarts the preview timer. The report keeps its
 * old template until saveTemplate() copies the edited one into it, while the preview lays out the
 * edited template with the report's data.
 */
#include "common/report/report_designer.h"

#include "common/report/report.h"
#include "common/routines/standard_messages.h"
#include "common/ui/form_helpers.h"
#include "common/ui/qt_messages.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each tree node carries its band and item index. An item of -1 marks a band, and -1 in both marks
// the page.
constexpr int bandRole = Qt::UserRole;
constexpr int itemRole = Qt::UserRole + 1;
// The property table shows captions; the editor is addressed by the key kept beside them.
constexpr int keyRole = Qt::UserRole;
// At this scale a sheet 210 mm wide is drawn 630 pixels wide.
constexpr double previewPixelsPerMm = 3;

QPushButton *button(const QString &text, QWidget *parent, QBoxLayout *layout)
{
    auto *result = new QPushButton(text, parent);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field could
    // then click one of them.
    result->setAutoDefault(false);
    layout->addWidget(result);
    return result;
}

} // namespace

ReportDesigner::ReportDesigner(Report &report, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_editor(report.layoutTemplate())
{
    setWindowTitle(QStringLiteral("打印格式设计 - ") + report.filePath());
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    layout->addLayout(tools);
    connect(button(QStringLiteral("打开"), this, tools), &QPushButton::clicked, this,
            &ReportDesigner::openTemplate);
    connect(button(QStringLiteral("保存"), this, tools), &QPushButton::clicked, this,
            &ReportDesigner::saveTemplate);
    m_bandKind = new QComboBox(this);
    // addBand() casts the combo box index to the enum, so the names have to come in the enum's
    // order. The item kinds below follow the same rule.
    for (const QString &kind : BandKindNames())
        m_bandKind->addItem(TemplateEditor::caption(kind));
    tools->addWidget(m_bandKind);
    connect(button(QStringLiteral("添加区域"), this, tools), &QPushButton::clicked, this,
            &ReportDesigner::addBand);
    m_itemKind = new QComboBox(this);
    for (const QString &kind : ItemKindNames())
        m_itemKind->addItem(TemplateEditor::caption(kind));
    tools->addWidget(m_itemKind);
    connect(button(QStringLiteral("添加项目"), this, tools), &QPushButton::clicked, this,
            &ReportDesigner::addItem);
    connect(button(QStringLiteral("删除"), this, tools), &QPushButton::clicked, this,
            &ReportDesigner::removeSelected);
    // Each button changes one value by 1. An entry holds either a move or a resize, which the
    // click handler tells apart by dx and dy.
    const struct {
        const char *text;
        double dx, dy, dw, dh;
    } nudges[] = {{"←", -1, 0, 0, 0},  {"→", 1, 0, 0, 0},   {"↑", 0, -1, 0, 0},
                  {"↓", 0, 1, 0, 0},   {"宽+", 0, 0, 1, 0}, {"宽-", 0, 0, -1, 0},
                  {"高+", 0, 0, 0, 1}, {"高-", 0, 0, 0, -1}};
    for (const auto &nudge : nudges) {
        QPushButton *b = button(QString::fromUtf8(nudge.text), this, tools);
        b->setMaximumWidth(40);
        // The nudge is captured by value because the array is gone once the constructor returns.
        connect(b, &QPushButton::clicked, this, [this, nudge] {
            if (nudge.dx != 0 || nudge.dy != 0)
                moveSelected(nudge.dx, nudge.dy);
            else
                resizeSelected(nudge.dw, nudge.dh);
        });
    }
    tools->addStretch();

    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);
    m_tree = new QTreeWidget(splitter);
    m_tree->setHeaderLabel(QStringLiteral("区域与项目"));
    m_properties = new QTableWidget(0, 2, splitter);
    m_properties->setHorizontalHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
    m_properties->horizontalHeader()->setStretchLastSection(true);
    m_properties->verticalHeader()->hide();
    auto *previewPane = new QWidget(splitter);
    auto *previewLayout = new QVBoxLayout(previewPane);
    m_page = new QSpinBox(previewPane);
    m_page->setPrefix(QStringLiteral("第 "));
    m_page->setSuffix(QStringLiteral(" 页"));
    // The operator counts pages from 1 and the pager from 0; refreshPreview() takes off the
    // difference.
    m_page->setMinimum(1);
    previewLayout->addWidget(m_page);
    auto *scroll = new QScrollArea(previewPane);
    m_preview = new QLabel(scroll);
    scroll->setWidget(m_preview);
    // The label keeps the size refreshPreview() gives it, so a page larger than the pane scrolls
    // instead of being squeezed.
    scroll->setWidgetResizable(false);
    previewLayout->addWidget(scroll, 1);
    splitter->setSizes({220, 300, 600});

    m_previewTimer = new QTimer(this);
    // Each change restarts the timer, so a burst of quick edits is drawn once, 250 ms after the
    // last of them.
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(250);
    connect(m_previewTimer, &QTimer::timeout, this, &ReportDesigner::refreshPreview);
    connect(m_page, &QSpinBox::valueChanged, this, &ReportDesigner::refreshPreview);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &ReportDesigner::showProperties);
    connect(m_properties, &QTableWidget::cellChanged, this, &ReportDesigner::propertyEdited);

    // Comes after the connections: the rebuild ends by selecting the page node, and that signal
    // fills the property table for the first time.
    rebuildTree();
    refreshPreview();
    // Room for the preview beside the tree and the properties, within the screen.
    resize(SizeOnScreen(this, QSize(1200, 760)));
}

QPair<int, int> ReportDesigner::selection() const
{
    // With nothing selected the answer is the same as for the page node, so callers treat the two
    // alike.
    const QTreeWidgetItem *current = m_tree->currentItem();
    if (!current)
        return {-1, -1};
    return {current->data(0, bandRole).toInt(), current->data(0, itemRole).toInt()};
}

void ReportDesigner::selectEntry(int band, int item)
{
    // A pair that matches no node leaves the current selection alone.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, bandRole).toInt() == band && (*it)->data(0, itemRole).toInt() == item) {
            m_tree->setCurrentItem(*it);
            return;
        }
}

void ReportDesigner::rebuildTree()
{
    // Taken before the clear, which drops the selection, and looked up again at the end. The
    // indexes are positions, so after item 1 of a band is removed, the former item 2 is selected
    // in its place.
    const auto [band, item] = selection();
    m_tree->clear();
    auto *page = new QTreeWidgetItem(m_tree, {TemplateEditor::caption(QStringLiteral("page"))});
    page->setData(0, bandRole, -1);
    page->setData(0, itemRole, -1);
    const ReportTemplate &report = m_editor.layoutTemplate();
    for (int b = 0; b < report.bands.size(); ++b) {
        const ReportBand &reportBand = report.bands[b];
        QString label = TemplateEditor::caption(BandKindName(reportBand.kind));
        if (!reportBand.dataset.isEmpty())
            label += QStringLiteral(" [") + reportBand.dataset + QLatin1Char(']');
        auto *bandNode = new QTreeWidgetItem(m_tree, {label});
        bandNode->setData(0, bandRole, b);
        bandNode->setData(0, itemRole, -1);
        for (int i = 0; i < reportBand.items.size(); ++i) {
            const ReportItem &reportItem = reportBand.items[i];
            const QString detail = !reportItem.field.isEmpty()      ? reportItem.field
                                   : !reportItem.variable.isEmpty() ? reportItem.variable
                                                                    : reportItem.text;
            auto *itemNode = new QTreeWidgetItem(
                bandNode, {TemplateEditor::caption(ItemKindName(reportItem.kind)) +
                           QStringLiteral(": ") + detail});
            itemNode->setData(0, bandRole, b);
            itemNode->setData(0, itemRole, i);
        }
    }
    m_tree->expandAll();
    selectEntry(band, item);
}

void ReportDesigner::showProperties()
{
    const auto [band, item] = selection();
    // Filling the cells fires cellChanged; the flag keeps propertyEdited() from taking that for
    // typing and writing the values back.
    m_filling = true;
    const auto properties = m_editor.properties(band, item);
    m_properties->setRowCount(int(properties.size()));
    for (int row = 0; row < properties.size(); ++row) {
        auto *name = new QTableWidgetItem(TemplateEditor::caption(properties[row].first));
        name->setData(keyRole, properties[row].first);
        // Without the editable flag the caption can be read but not typed over. The value cell of
        // "kind" is locked the same way.
        name->setFlags(Qt::ItemIsEnabled);
        m_properties->setItem(row, 0, name);
        auto *value = new QTableWidgetItem(properties[row].second);
        if (properties[row].first == QLatin1String("kind"))
            value->setFlags(Qt::ItemIsEnabled);
        m_properties->setItem(row, 1, value);
    }
    m_filling = false;
}

void ReportDesigner::propertyEdited(int row, int column)
{
    if (m_filling || column != 1)
        return;
    const auto [band, item] = selection();
    const QTableWidgetItem *name = m_properties->item(row, 0);
    if (!m_editor.setProperty(band, item, name->data(keyRole).toString(),
                              m_properties->item(row, 1)->text()))
        QtMessages(this).ShowInfo(QStringLiteral("属性值无效: ") + name->text());
    // Runs after a refused value too: refilling the table makes the cell show what the editor
    // holds instead of the rejected text.
    changed();
}

void ReportDesigner::addBand()
{
    const int band = m_editor.addBand(BandKind(m_bandKind->currentIndex()));
    // The new band has no node until the tree is rebuilt, so selecting it has to wait for this.
    rebuildTree();
    selectEntry(band, -1);
    changed();
}

void ReportDesigner::addItem()
{
    int band = selection().first;
    // Both the page node and an empty selection give -1. When an item is selected, its band is the
    // one that receives the new item.
    if (band < 0) {
        QtMessages(this).ShowInfo(QStringLiteral("请先选择一个区域"));
        return;
    }
    const int item = m_editor.addItem(band, ItemKind(m_itemKind->currentIndex()));
    rebuildTree();
    selectEntry(band, item);
    changed();
}

void ReportDesigner::removeSelected()
{
    const auto [band, item] = selection();
    // A selected item has an index of 0 or more and is removed alone; a band node has -1 there, so
    // the whole band goes.
    if (item >= 0 ? m_editor.removeItem(band, item) : m_editor.removeBand(band)) {
        rebuildTree();
        changed();
    }
}

void ReportDesigner::moveSelected(double dx, double dy)
{
    const auto [band, item] = selection();
    // Table and preview are refreshed only when the editor accepts the move. The tree needs no
    // rebuild, as its labels show no positions.
    if (m_editor.moveItem(band, item, dx, dy))
        changed();
}

void ReportDesigner::resizeSelected(double dw, double dh)
{
    const auto [band, item] = selection();
    if (m_editor.resizeItem(band, item, dw, dh))
        changed();
}

void ReportDesigner::changed()
{
    // The table follows at once, while the preview waits for the timer because it lays out the
    // report again.
    showProperties();
    m_previewTimer->start();
}

void ReportDesigner::refreshPreview()
{
    ReportPager pages(m_editor.layoutTemplate(), m_report.data());
    // Lowering the maximum clamps the page number: on page 5 of a report now 3 pages long the box
    // drops to 3, and its signal runs this method once more before the call returns. The value is
    // read only afterwards, so it is in range. With no pages the maximum stays 1 and the image is
    // blank paper.
    m_page->setMaximum(std::max(1, pages.pageCount()));
    m_previewImage = RenderPageImage(pages, m_page->value() - 1, previewPixelsPerMm);
    m_preview->setPixmap(QPixmap::fromImage(m_previewImage));
    m_preview->resize(m_previewImage.size());
}

bool ReportDesigner::saveTemplate()
{
    // save() writes the report's own template, so the edited one goes in first; it stays there
    // even when writing fails.
    m_report.setTemplate(m_editor.layoutTemplate());
    QString error;
    if (m_report.save(&error)) {
        MsgFileSaved(m_report.messages(), m_report.filePath());
        return true;
    }
    m_report.messages().ShowInfo(QStringLiteral("打印格式保存失败: ") + error);
    return false;
}

QString ReportDesigner::openFolder() const
{
    return m_report.folder().isEmpty() ? m_openFolder : m_report.folder();
}

void ReportDesigner::openTemplate()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("打开打印格式"), openFolder(), QStringLiteral("打印格式 (*.apt)"));
    if (path.isEmpty())
        return;
    // Read into a local first, so a file that cannot be loaded leaves the editor and the save path
    // as they were.
    QString error;
    const auto loaded = LoadTemplateFile(path, &error);
    if (!loaded) {
        QtMessages(this).ShowInfo(TemplateNotReadText(path, error));
        return;
    }
    m_editor.setTemplate(*loaded);
    // From here on saving goes to the file just opened, not to the one the report was loaded from.
    m_report.setFilePath(path);
    setWindowTitle(QStringLiteral("打印格式设计 - ") + path);
    rebuildTree();
    changed();
}
