#pragma once

// "Open with options…": how to read one file, chosen while a preview shows
// its first records as the grid would show them, read by the same reader.
//
//   auto* dialog = new ImportDialog(u"/data/kunden.csv"_s, rememberedOptions, window);
//   QObject::connect(dialog, &QDialog::accepted, [=] { open(path, dialog->options()); });
//   dialog->open();
//
// Every choice starts from what it was given, the automatic ones naming what
// the file's start made of them; every change reads the preview again, and
// the first problem the reader finds shows under it with its line.

#include "data/read_options.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace form1 {

/// Ends every message about a file whose text could not be read.
inline const QString kOpenWithOptionsHint = QStringLiteral(" · Ctrl+Shift+O opens it with options");

class ImportDialog final : public QDialog {
public:
    ImportDialog(const QString& path, const data::ReadOptions& options, QWidget* parent);

    /// The choices as they stand, automatic ones left automatic.
    [[nodiscard]] data::ReadOptions options() const;

private:
    void buildChoices();
    void buildSeparator(QFormLayout& form);
    void buildPreview();
    void setChoices(const data::ReadOptions& options);
    void connectChoices();
    void refresh();
    void showAutomatic(data::ReadOptions chosen);
    void fillPreview(const QStringList& captions, const std::vector<QStringList>& rows);
    void fitPreviewColumns();

    QString m_path;
    QComboBox* m_separator = nullptr;
    QLineEdit* m_otherSeparator = nullptr;
    QComboBox* m_encoding = nullptr;
    QSpinBox* m_skipLines = nullptr;
    QLineEdit* m_commentPrefix = nullptr;
    QCheckBox* m_header = nullptr;
    QCheckBox* m_longerRows = nullptr;
    QTableWidget* m_preview = nullptr;
    QLabel* m_problem = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace form1
