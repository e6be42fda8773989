#pragma once

// The item-model adapter over the grid's rows, for a Qt item view.
//
//   ReportTableModel model(grid->model());
//   view.setModel(&model);   // one row per displayed record, one column per grid column
//
// It keeps its own snapshot of the rows and the column count, taken at each
// reset, so the view always sees a consistent table. It resets only when the
// rows are rebuilt and when a column is added.

#include "automation/ref_ptr.h"
#include "report/report_model.h"

#include <QAbstractTableModel>
#include <QList>

#include <optional>

namespace report {

class ReportTableModel final : public QAbstractTableModel, private ReportModelListener {
    Q_OBJECT

public:
    explicit ReportTableModel(automation::RefPtr<ReportModel> model, QObject* parent = nullptr);
    ~ReportTableModel() override;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    /// DisplayRole is the text of the item the column shows, empty when the
    /// record lacks it or it is null; BackgroundRole is the item's mark tint.
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// The column captions across the top, row numbers from 1 down the side.
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void columnsChanged() override { refresh(); }
    void rowsRebuilt() override { refresh(); }
    void refresh();

    struct ItemRef {
        const automation::Variant* value;
        std::size_t record;
        std::size_t item;
    };
    [[nodiscard]] bool isCell(const QModelIndex& index) const;
    /// The item a cell shows, or nothing when its record lacks that item.
    [[nodiscard]] std::optional<ItemRef> itemAt(const QModelIndex& index) const;
    [[nodiscard]] QString displayText(const QModelIndex& index) const;
    [[nodiscard]] QVariant markTint(const QModelIndex& index) const;

    automation::RefPtr<ReportModel> m_model;
    QList<std::int32_t> m_rows;
    int m_columnCount = 0;
};

} // namespace report
