#pragma once

// What a sort of the grid's rows needs, taken from the grid on the GUI
// thread, so that any thread may then order it: the rows, the text of each,
// the column's kind, and nothing counted.
//
//   std::unique_ptr<PreparedSort> sort = model->prepareSort(2, Qt::DescendingOrder);
//   sort->run(&stop);              // on a worker
//   model->applySort(*sort);       // back on the GUI thread

#include "report/column_kind.h"
#include "report/row_order.h"
#include "report/widened_texts.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace report {

struct PreparedSort {
    int column = -1; // -1: back to record order
    Qt::SortOrder order = Qt::AscendingOrder;
    std::uint64_t rowsVersion = 0; // the grid's rows as they were when taken
    QList<std::int32_t> rows; // a copy of its own, shared with nothing
    ColumnType type;
    // texts[i] is the text of rows[i]: in the grid's storage, which never
    // moves, or in `wide` and `owned`.
    std::vector<QStringView> texts;
    WidenedTexts wide;
    std::deque<QString> owned;
    bool done = false; // whether run() ordered the rows

    /// Orders `rows` unless `stop` is set first; touches nothing but this.
    void run(const SortStop* stop)
    {
        if (column < 0) {
            std::sort(rows.begin(), rows.end());
            done = !(stop && stop->load());
            return;
        }
        done = sortRows(rows, texts, type, order, stop);
    }
};

} // namespace report
