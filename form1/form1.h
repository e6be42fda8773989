#pragma once

// The program's one window: a report grid under a band of filter controls.
// Each key release in Text1 filters the grid, either by the grid's own
// FilterText or by FilterReport's wildcard rule on the column chosen in
// ComboCols; Reset shows every record again.
//
// Records from outside replace the sample: a CSV or TSV file (Ctrl+O, a drop
// on the window, or openFile()), read with the options chosen for it in
// "Open with options…" (Ctrl+Shift+O), or generated ones. The strip below the grid
// says after each event how many records are shown and what the filter cost.
//
//   Form1 window(registry);
//   window.show();
//   window.openFile(u"people.csv"_s);
//   window.waitForLoad();       // tests and benchmarks; the window shows progress meanwhile

#include "automation/dispatch.h"
#include "automation/variant.h"
#include "form1/comparison.h"
#include "form1/import_choices.h"
#include "form1/open_commands.h"
#include "form1/report_loader.h"
#include "form1/save_commands.h"
#include "form1/status_line.h"
#include "forms/class_registry.h"
#include "forms/form.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace form1 {

class GridNotices;
class PasteLimit;

class Form1 {
public:
    /// Builds the window; the grid is made by the class registered in `registry`
    /// under the grid's class name.
    explicit Form1(const forms::ClassRegistry& registry);
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    /// Raises Load, then shows the window.
    void show();
    [[nodiscard]] forms::Form& form() { return *m_form; }

    /// Gives the empty grid its columns, the sample records and its settings,
    /// then has it build its rows. Returns empty.
    automation::Variant LoadReport();

    /// Starts loading the CSV or TSV file `path` in place of the records
    /// shown, read as it was the last time in this session; a bad file
    /// leaves them and shows why. See report_loader.h.
    void openFile(const QString& path);
    /// Starts loading `path` read with `options`, which later opens of it keep.
    void openFile(const QString& path, const data::ReadOptions& options);
    /// Shows "Open with options…" for `path`; its OK opens the file with the
    /// choices made, its Cancel keeps the records shown.
    void openWithOptions(const QString& path);
    /// Starts filling a new grid with `count` seeded sample-shaped records.
    void generateRecords(qint64 count);
    [[nodiscard]] bool isLoading() const { return m_loader.isLoading(); }
    /// Runs the event loop until the load in progress, if any, has ended,
    /// and the grid it replaced has been released after the new one painted.
    void waitForLoad();
    [[nodiscard]] ReportLoader& loader() { return m_loader; }
    /// Replaces the file dialog of Ctrl+O.
    void setFileChooser(OpenCommands::Chooser chooser) { m_commands->setChooser(std::move(chooser)); }
    /// Ctrl+S: saving the shown records.
    [[nodiscard]] SaveCommands& saveCommands() { return *m_saves; }
    /// F6's panel comparing the two methods, and the highlighting of matches.
    [[nodiscard]] Comparison& comparison() { return *m_comparison; }

private:
    friend class Form1Probe; // the tests' way to the private routine

    /// Hides every displayed record whose item `ColumnIndex` does not contain
    /// `FilterValue` as a wildcard pattern, ignoring case, then rebuilds the
    /// rows. It only narrows. Returns empty.
    static automation::Variant FilterReport(const automation::RefPtr<automation::Dispatch>& Grid,
        const std::int16_t& ColumnIndex, const QString& FilterValue);

    /// The grid control's object, fetched from the window: a new reference.
    [[nodiscard]] automation::RefPtr<automation::Dispatch> wndReportControlFiles() const;

    void formLoad();
    void formResize(float scaleWidth, float scaleHeight);
    void option1Click(int index);
    void text1KeyUp(int keyCode, int shift);
    void command1Click();
    /// Whether a release of Text1 with `earlier`, queued before one with
    /// `last`, changes nothing that handling `last` alone would not.
    [[nodiscard]] bool isKeyUpRedundant(const QString& earlier, const QString& last) const;

    /// Adds the caption of each of the grid's columns to ComboCols, in
    /// order, and selects entry 0.
    void addColumnCaptions();
    /// After a load: ComboCols lists the new grid's columns with entry 0
    /// selected, and Text1 is empty; the filter method stays.
    void listLoadedColumns();
    /// After a load: the title names what is shown, and the dialogs start
    /// in the folder of a file opened.
    void nameLoadedRecords();
    void startLoad(ReportSource source);
    /// The file whose failure to open the window shows now, or the one shown
    /// whose one-column load hinted at its separator, or empty.
    [[nodiscard]] QString failedFile() const;
    void keepNoticeAfterDialog();
    /// What the window stands at, for the comparison, with `text` and
    /// `column` as a handler read them; reads no control and calls no grid.
    [[nodiscard]] FilterContext filterContext(const QString& text, std::int16_t column) const;
    /// The same with the filter box and the column list as they are now.
    [[nodiscard]] FilterContext currentFilterContext() const;
    /// The comparison's record of a Custom Code key release that filtered with `text`.
    void noteNarrowing(const QString& text, std::int16_t column);
    /// Tells in the status line, and after an error, that Text1 cut a paste.
    void showCutPaste();
    /// `line` and the record count after it, each with the paste's note
    /// while Text1 holds what a cut left.
    [[nodiscard]] QString withPasteNote(const QString& line) const;

    std::unique_ptr<forms::Form> m_form;
    StatusLine m_status;
    ReportLoader m_loader;
    OpenCommands* m_commands; // owned by the window
    ImportChoices m_choices;
    SaveCommands* m_saves; // owned by the window
    GridNotices* m_gridNotices; // owned by the window
    PasteLimit* m_pasteLimit; // owned by Text1
    QString m_statusLine; // the status line the last event left, before any note of a cut paste
    // What the load in progress shows, for the title: "people.csv",
    // "1,000,000 generated records"; and the file it reads, if any, kept
    // until it has loaded so that Ctrl+Shift+O can offer it after a failure.
    QString m_loadingName;
    QString m_loadingPath;
    // How the file being loaded was read, written by the reader as it ends.
    std::shared_ptr<data::ReadSummary> m_loadingSummary;
    // The file shown, where it loaded as one column with a hint of its separator.
    QString m_hintedPath;
    // Known to the window without asking the grid, for the comparison: the
    // columns' captions, the FilterText it gave the grid last, and the texts
    // Custom Code filtered with since the last Reset.
    QStringList m_captions;
    QString m_gridFilter;
    std::vector<Narrowing> m_narrowings;
    std::unique_ptr<Comparison> m_comparison;
    // True: key releases set the grid's FilterText. False: they run FilterReport.
    automation::Boolean UseFilterText = automation::Boolean::True; // NOLINT(readability-identifier-naming)
};

} // namespace form1
