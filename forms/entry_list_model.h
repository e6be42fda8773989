#pragma once

// The entries of a drop-down list: each shown as a line, with its whole text
// kept where the line is cut. Entries can be held back from the views while
// many are appended one at a time, and then go in as one insertion, so that a
// file of a million columns fills its list in one change of the model rather
// than a million.
//
//   auto* entries = new EntryListModel(combo);
//   combo->setModel(entries);
//   entries->append(u"Name"_s, {});        // shown at once
//   entries->setHoldingBack(true);
//   for (const QString& caption : captions)  // past the first 1,024, kept
//       entries->append(caption, {});        // and not yet shown
//   entries->setHoldingBack(false);          // the views see them all now

#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace forms {

class EntryListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    /// Appends an entry shown as `shown`; `whole` is its text where `shown`
    /// cuts it (its UserRole and tool tip), else empty.
    void append(QString shown, QString whole);
    /// While holding back, entries appended past the first kShownAtOnce
    /// reach the views only at insertHeld(), or when holding back ends. A
    /// short list still changes entry by entry, exactly as without holding
    /// back; only a long one, whose insertions add up, waits.
    void setHoldingBack(bool holding);
    static constexpr int kShownAtOnce = 1024;
    [[nodiscard]] bool isHoldingBack() const { return m_holding; }
    /// Inserts the entries held back so far, in one insertion.
    void insertHeld();
    /// Removes every entry, those held back too.
    void clear();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

private:
    struct Entry {
        QString shown;
        QString whole;
    };
    std::vector<Entry> m_entries; // the shown ones, then those held back
    int m_shown = 0;
    bool m_holding = false;
};

} // namespace forms
