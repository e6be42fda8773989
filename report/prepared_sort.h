#pragma once

// What a sort of the grid's rows needs, taken from the grid on the GUI
// thread as plain data, so that any thread may then order it: the rows,
// where the column's texts lie, what the grid knew of the column's kind,
// and nothing counted. The thread that runs it reads the texts, finishes
// reading what the column holds, and orders the rows.
//
//   std::unique_ptr<PreparedSort> sort = model->prepareSort(2, Qt::DescendingOrder);
//   sort->run(&stop);              // on a worker
//   model->applySort(*sort);       // back on the GUI thread

#include "report/ascii_collation.h"
#include "report/column_kind.h"
#include "report/row_order.h"
#include "report/sort_source.h"
#include "report/stop_check.h"

#include <QList>

#include <cstdint>

namespace report {

struct PreparedSort {
    int column = -1; // -1: back to record order
    Qt::SortOrder order = Qt::AscendingOrder;
    std::uint64_t rowsVersion = 0; // the grid's rows as they were when taken
    QList<std::int32_t> rows; // a copy of its own, shared with nothing
    std::int32_t item = -1; // the record item the column shows; -1 for none, whose texts are empty
    SortSource source;
    // What the column holds: as far as the grid had read it when taken, and
    // after run() as far as the records then; the grid keeps it after.
    ColumnClassifier kind;
    ColumnType type; // what run() found the column holds
    bool done = false; // whether run() ordered the rows

    /// Orders `rows` unless `stop` is set first; touches nothing but this.
    void run(const SortStop* stop);

private:
    // The rows apart from those of long texts, and those, by record.
    struct SplitRows {
        QList<std::int32_t> shortRows;
        std::vector<QStringView> shortTexts; // by short row
        std::vector<std::int32_t> longRows;
    };

    // Raise SortStopped where `check` says so.
    void classify(StopCheck& check);
    /// Orders the rows by their texts as `type` reads them; a long text is
    /// neither widened nor keyed, but compared in place (long_sort_texts.h).
    bool sortByTexts(const SortStop* stop, StopCheck& check);
    /// The rows' texts, Latin-1 widened into `wide`; where `longAt` is given,
    /// a long text is left empty and its row's place noted there instead.
    [[nodiscard]] std::vector<QStringView> texts(
        WidenedTexts& wide, StopCheck& check, std::vector<qsizetype>* longAt) const;
    [[nodiscard]] SplitRows splitAt(
        const std::vector<qsizetype>& longAt, const std::vector<QStringView>& rowTexts) const;
    /// The ASCII table, where it orders every text of the sort.
    [[nodiscard]] const AsciiCollation* asciiTable(const SplitRows& split) const;
};

} // namespace report
