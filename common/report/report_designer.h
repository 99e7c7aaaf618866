#pragma once

#include "common/report/template_editor.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;
class QTimer;
class QTreeWidget;
class Report;

// The print layout designer: the bands and items of the report's template in a tree, the
// selected one's properties in a table, and a preview with the report's own data that follows
// every change. Saving writes the template back to its file.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    explicit ReportDesigner(Report &report, QWidget *parent = nullptr);

    // Where 打开 starts while the report holds no template of a folder (the installation's
    // report folder, when the designer is opened from the menu).
    void setOpenFolder(const QString &folder) { m_openFolder = folder; }
    QString openFolder() const;

    TemplateEditor &editor() { return m_editor; }
    // Puts the edited template into the report and writes its file.
    bool saveTemplate();
    void selectEntry(int band, int item);
    // The preview at once, without waiting for the typing pause.
    void refreshPreview();
    const QImage &previewImage() const { return m_previewImage; }

private:
    void openTemplate();
    void rebuildTree();
    void showProperties();
    void propertyEdited(int row, int column);
    void addBand();
    void addItem();
    void removeSelected();
    void moveSelected(double dx, double dy);
    void resizeSelected(double dw, double dh);
    void changed();
    QPair<int, int> selection() const;

    Report &m_report;
    TemplateEditor m_editor;
    QTreeWidget *m_tree;
    QTableWidget *m_properties;
    QLabel *m_preview;
    QSpinBox *m_page;
    QComboBox *m_bandKind;
    QComboBox *m_itemKind;
    QTimer *m_previewTimer;
    QImage m_previewImage;
    bool m_filling = false;
    QString m_openFolder;
};
