#pragma once

// Saving the records the grid shows, since the window's design has no menu:
// Ctrl+S asks for a file name and writes the shown records, in the shown
// order, every column, under a header line, as RFC 4180 CSV in UTF-8 (tabs
// for a name ending in .tsv), or, over the file the records were read from,
// in the form it was read in. The status line then reads
//   433,703 records saved to an.csv in 0.4 s · UTF-8 CSV
// and a save that fails says why in the error strip and leaves any file of
// that name as it was: the records go to a new file that takes the old one's
// place only once every byte is written. A save that runs longer than about
// 0.3 s shows its progress, and Esc or Cancel stops it, leaving the old file
// as it was.
//
//   SaveCommands commands(form, status);
//   commands.setChooser([](QWidget*, const QString&) { return u"an.csv"_s; });   // tests: no dialog
//   commands.save(u"an.csv"_s);
//
// The records are read through the grid's contract, as FilterReport reads
// them: Rows, each row's Record, each Item's Value.

#include "data/text_form.h"
#include "form1/status_line.h"
#include "form1/work_progress.h"
#include "forms/form.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QSaveFile;

namespace data {
class CsvWriter;
}
class QShortcut;

namespace form1 {

class SaveCommands final : public QObject {
public:
    /// Asks for a file name to save to, starting in `folder`; empty when the
    /// person chose none.
    using Chooser = std::function<QString(QWidget* parent, const QString& folder)>;
    /// Makes the file a save writes to, not yet open.
    using FileMaker = std::function<std::unique_ptr<QSaveFile>(const QString& path)>;

    SaveCommands(forms::Form& form, StatusLine& status);
    ~SaveCommands() override;

    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    /// Replaces the QSaveFile a save writes to, for tests of failing saves.
    void setFileMaker(FileMaker maker) { m_makeFile = std::move(maker); }
    /// How long a save runs before its progress shows; tests make it 0.
    void setProgressAfter(std::chrono::milliseconds after) { m_progressAfter = after; }

    /// Saves the shown records to `path` as one event of the window; true
    /// when the file was written.
    bool save(const QString& path);
    /// The file the records shown were read from and the form of its text,
    /// which a save over that file keeps; an empty path for records from
    /// no file.
    void setReadForm(const QString& path, const data::TextForm& form);

private:
    void chooseAndSave();
    /// Writes the records; returns how many, or -1 when a write failed or
    /// the person cancelled (m_cancelled), or raises what the grid raises.
    /// A write that fails, or a cancel, leaves `file` uncommitted.
    qint64 writeShown(QSaveFile& file, const QString& path);
    /// Writes the shown rows' records, `width` items each, while the
    /// progress shows and until a cancel; returns how many it wrote.
    qint64 writeRecords(
        data::CsvWriter& writer, automation::Dispatch& grid, std::int32_t width, const QString& path);
    /// Puts the written file in the old one's place once it is on the disk;
    /// false, with m_writeError saying why, when it is not.
    bool commit(QSaveFile& file);

    forms::Form& m_form;
    StatusLine& m_status;
    Chooser m_chooser;
    FileMaker m_makeFile;
    QShortcut* m_shortcut;
    /// The form a save to `path` writes.
    [[nodiscard]] data::TextForm formFor(const QString& path) const;

    QString m_readPath;
    data::TextForm m_readForm;
    QString m_writeError; // why the last save failed, in the system's words where it gave them
    bool m_cancelled = false; // whether the person cancelled the last save
    std::chrono::milliseconds m_progressAfter = WorkProgress::kShowAfter;
};

} // namespace form1
