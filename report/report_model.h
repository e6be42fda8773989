#pragma once

// The grid's data, shared by its dispatch handles and its view.
//
//   auto model = makeRef<ReportModel>();
//   model->addColumn({u"Name"_s, 0, 250, true});
//   std::size_t r = model->addRecord();
//   model->addItem(r, u"Hollick, Brandt"_s);
//   model->setFilterText(u"holl"_s);
//   model->rebuildRows();                  // rows() is now {0}
//
// Records are never removed, so a record or item index once handed out stays
// valid for the model's life. Rows change only at rebuildRows().

#include "automation/ref_counted.h"
#include "automation/variant.h"
#include "report/report_settings.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace report {

class TextFilter;

/// The value an item's mark has until something else is put: no mark.
inline constexpr std::int16_t kNoMark = -1;

struct ColumnData {
    QString caption;
    std::int32_t itemIndex = 0; // the record item the column shows
    std::int32_t width = 0; // a relative weight, see report_grid.h
    bool visible = true;
};

/// Told about changes that a view must show. A listener removes itself
/// before it goes; the model never outlives a call into a removed listener.
class ReportModelListener {
public:
    virtual void columnsChanged() { }
    virtual void rowsRebuilt() { }
    virtual void settingsChanged() { }

protected:
    ~ReportModelListener() = default;
};

class ReportModel : public automation::RefCounted {
public:
    ReportModel() = default;

    [[nodiscard]] std::size_t columnCount() const { return m_columns.size(); }
    [[nodiscard]] const ColumnData& column(std::size_t index) const;
    /// Appends a column and returns its index.
    std::size_t addColumn(ColumnData column);

    [[nodiscard]] std::size_t recordCount() const { return m_records.size(); }
    /// Appends an empty, visible record and returns its index.
    std::size_t addRecord();
    /// Reserves room for `count` records in all, for bulk loading.
    void reserveRecords(std::size_t count) { m_records.reserve(count); }

    [[nodiscard]] std::size_t itemCount(std::size_t record) const;
    /// Appends an item holding `value` to `record` and returns its index.
    std::size_t addItem(std::size_t record, automation::Variant value);
    /// Item `item` of `record`, or null when the record has no such item.
    [[nodiscard]] const automation::Variant* findItemValue(std::size_t record, std::int64_t item) const;
    [[nodiscard]] std::int16_t itemMark(std::size_t record, std::size_t item) const;
    /// The mark a view shows for the item: the one it had at the last rebuildRows().
    [[nodiscard]] std::int16_t shownMark(std::size_t record, std::size_t item) const;
    void setItemMark(std::size_t record, std::size_t item, std::int16_t mark);

    [[nodiscard]] bool isRecordVisible(std::size_t record) const;
    void setRecordVisible(std::size_t record, bool visible);
    /// How many records have Visible False; kept as they change, so reading it costs nothing.
    [[nodiscard]] std::size_t hiddenRecordCount() const { return m_hiddenRecords; }

    /// The text a cell shows for item `item` of `record`: empty when the
    /// record lacks the item or it is null or empty.
    [[nodiscard]] QString displayText(std::size_t record, std::int64_t item) const;

    [[nodiscard]] const QString& filterText() const { return m_filterText; }
    void setFilterText(QString text) { m_filterText = std::move(text); }

    /// The displayed rows as record indices, in record order. The list is
    /// implicitly shared: a copy is a cheap snapshot that rebuildRows() leaves alone.
    [[nodiscard]] const QList<std::int32_t>& rows() const { return m_rows; }
    /// Recomputes rows(): every visible record that passes the filter text,
    /// by the rule documented in report_grid.h, in the chosen sort order.
    void rebuildRows();

    /// Orders the rows by the text of grid column `column`, case-insensitively
    /// in the default locale's order and stably, so equal texts keep record
    /// order; -1 goes back to record order. Re-sorts the rows shown now, at
    /// once, and every rebuild keeps the order. Visible and FilterText stay.
    void setSort(int column, Qt::SortOrder order);
    /// The sort column, -1 for record order.
    [[nodiscard]] int sortColumn() const { return m_sortColumn; }
    [[nodiscard]] Qt::SortOrder sortOrder() const { return m_sortOrder; }

    [[nodiscard]] const AppearanceSettings& appearance() const { return m_appearance; }
    void setAppearance(const AppearanceSettings& settings);
    [[nodiscard]] const GridSettings& gridSettings() const { return m_gridSettings; }
    void setGridSettings(const GridSettings& settings);

    /// Whether loading has been declared finished; the view applies the
    /// settings from then on.
    [[nodiscard]] bool isLoaded() const { return m_loaded; }
    void finishLoading();

    void addListener(ReportModelListener* listener);
    void removeListener(ReportModelListener* listener);

private:
    struct Item {
        automation::Variant value;
        std::int16_t mark = kNoMark;
    };
    struct Record {
        std::vector<Item> items;
        bool visible = true;
    };

    ~ReportModel() override;

    [[nodiscard]] static bool matches(const Record& record, const TextFilter& filter);

    template <typename Event> void notify(Event event);
    void sortRows(QList<std::int32_t>& rows) const;

    std::vector<ColumnData> m_columns;
    std::vector<Record> m_records;
    QList<std::int32_t> m_rows;
    QString m_filterText;
    AppearanceSettings m_appearance;
    GridSettings m_gridSettings;
    bool m_loaded = false;
    std::size_t m_hiddenRecords = 0;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<ReportModelListener*> m_listeners;
};

} // namespace report
