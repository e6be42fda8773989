#include "form1/import_dialog.h"

#include "data/csv_preview.h"
#include "data/read_error.h"
#include "data/read_guess.h"
#include "forms/shown_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace form1 {

namespace {

// The separator list's entries: automatic, the candidates, then any other.
constexpr int kAutomatic = 0;
constexpr int kOther = -1;

struct SeparatorEntry {
    const char* text;
    int separator;
};

const SeparatorEntry kSeparators[] = {
    { "Comma ( , )", ',' },
    { "Semicolon ( ; )", ';' },
    { "Tab", '\t' },
    { "Vertical bar ( | )", '|' },
    { "Other character:", kOther },
};

// A preview column fits its widest value in sight, within these many average characters.
constexpr int kPreviewMinChars = 4;
constexpr int kPreviewMaxChars = 32;

QString separatorText(char separator)
{
    for (const SeparatorEntry& entry : kSeparators)
        if (entry.separator == separator)
            return QObject::tr(entry.text);
    return QStringLiteral("\"%1\"").arg(QLatin1Char(separator));
}

// A value's first line, as a cell of the grid shows it.
QString firstLine(const QString& value)
{
    const qsizetype end = value.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? value : value.left(end) + QChar(0x2026);
}

template <typename Widget> Widget* named(Widget* widget, const char* name, const QString& accessibleName)
{
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(accessibleName);
    return widget;
}

} // namespace

ImportDialog::ImportDialog(const QString& path, const data::ReadOptions& options, QWidget* parent)
    : QDialog(parent)
    , m_path(path)
{
    setObjectName(QStringLiteral("importDialog"));
    setWindowTitle(forms::escapeControls(tr("Open %1 with options").arg(QFileInfo(path).fileName())));
    auto* layout = new QVBoxLayout(this);
    buildChoices();
    buildPreview();
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("&Open"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    setChoices(options);
    connectChoices();
    refresh();
}

void ImportDialog::buildChoices()
{
    auto* form = new QFormLayout;
    buildSeparator(*form);
    m_encoding = named(new QComboBox(this), "encoding", tr("Encoding"));
    m_encoding->addItem(data::encodingName(data::Encoding::Automatic), int(data::Encoding::Automatic));
    for (const data::Encoding encoding : data::knownEncodings())
        m_encoding->addItem(data::encodingName(encoding), int(encoding));
    form->addRow(tr("&Encoding:"), m_encoding);
    m_skipLines = named(new QSpinBox(this), "skipLines", tr("Lines to skip at the start"));
    m_skipLines->setRange(0, 1'000'000);
    form->addRow(tr("&Lines to skip at the start:"), m_skipLines);
    m_commentPrefix = named(new QLineEdit(this), "commentPrefix", tr("Comment lines start with"));
    m_commentPrefix->setPlaceholderText(tr("no comment lines, or # for instance"));
    form->addRow(tr("&Comment lines start with:"), m_commentPrefix);
    m_header = named(new QCheckBox(tr("The first line is the &header"), this), "header", {});
    form->addRow(m_header);
    m_longerRows = named(
        new QCheckBox(tr("&Keep the extra fields of rows longer than the header as added columns"), this),
        "longerRows", {});
    form->addRow(m_longerRows);
    static_cast<QVBoxLayout*>(layout())->addLayout(form);
}

void ImportDialog::buildSeparator(QFormLayout& form)
{
    m_separator = named(new QComboBox(this), "separator", tr("Separator"));
    m_separator->addItem(tr("Automatic"), kAutomatic);
    for (const SeparatorEntry& entry : kSeparators)
        m_separator->addItem(tr(entry.text), entry.separator);
    m_otherSeparator = named(new QLineEdit(this), "otherSeparator", tr("Other separator"));
    m_otherSeparator->setMaxLength(1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_separator, 1);
    row->addWidget(m_otherSeparator);
    auto* label = new QLabel(tr("&Separator:"), this);
    label->setBuddy(m_separator);
    form.addRow(label, row);
}

void ImportDialog::buildPreview()
{
    m_preview = named(new QTableWidget(this), "preview", tr("Preview of the first records"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setMinimumSize(560, 240);
    // One line a record, as the grid shows them: a value too wide is cut, not wrapped.
    m_preview->setWordWrap(false);
    m_preview->setTextElideMode(Qt::ElideRight);
    m_preview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_preview->verticalHeader()->setDefaultSectionSize(m_preview->fontMetrics().height() + 6);
    m_problem = named(new QLabel(this), "problem", tr("Problem found"));
    m_problem->setWordWrap(true);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* previewLabel = new QLabel(tr("&Preview:"), this);
    previewLabel->setBuddy(m_preview);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_problem);
}

void ImportDialog::setChoices(const data::ReadOptions& options)
{
    const int separator = options.separator ? int(*options.separator) : kAutomatic;
    const int entry = m_separator->findData(separator);
    m_separator->setCurrentIndex(entry >= 0 ? entry : m_separator->findData(kOther));
    if (entry < 0)
        m_otherSeparator->setText(QString(QLatin1Char(*options.separator)));
    m_encoding->setCurrentIndex(m_encoding->findData(int(options.encoding)));
    m_skipLines->setValue(options.skipLines);
    m_commentPrefix->setText(options.commentPrefix);
    m_header->setChecked(options.header == data::HeaderLine::First);
    m_longerRows->setChecked(options.longerRows == data::LongerRows::AddColumns);
}

void ImportDialog::connectChoices()
{
    const auto changed = [this] { refresh(); };
    connect(m_separator, &QComboBox::currentIndexChanged, this, changed);
    // The character is what the person goes on to type.
    connect(m_separator, &QComboBox::activated, this, [this] {
        if (m_separator->currentData().toInt() == kOther) {
            m_otherSeparator->setFocus(Qt::OtherFocusReason);
            m_otherSeparator->selectAll();
        }
    });
    connect(m_otherSeparator, &QLineEdit::textChanged, this, changed);
    connect(m_encoding, &QComboBox::currentIndexChanged, this, changed);
    connect(m_skipLines, &QSpinBox::valueChanged, this, changed);
    connect(m_commentPrefix, &QLineEdit::textChanged, this, changed);
    connect(m_header, &QCheckBox::toggled, this, changed);
    connect(m_longerRows, &QCheckBox::toggled, this, changed);
}

data::ReadOptions ImportDialog::options() const
{
    data::ReadOptions options;
    const int separator = m_separator->currentData().toInt();
    const QString other = m_otherSeparator->text();
    if (separator == kOther && other.size() == 1 && other[0].unicode() < 0x80)
        options.separator = char(other[0].unicode());
    else if (separator != kAutomatic && separator != kOther)
        options.separator = char(separator);
    options.encoding = data::Encoding(m_encoding->currentData().toInt());
    options.skipLines = m_skipLines->value();
    options.commentPrefix = m_commentPrefix->text();
    options.header = m_header->isChecked() ? data::HeaderLine::First : data::HeaderLine::None;
    options.longerRows = m_longerRows->isChecked() ? data::LongerRows::AddColumns : data::LongerRows::Refuse;
    return options;
}

void ImportDialog::refresh()
{
    const bool other = m_separator->currentData().toInt() == kOther;
    m_otherSeparator->setEnabled(other);
    const QString typed = m_otherSeparator->text();
    const bool usable = !other
        || (typed.size() == 1 && typed[0].unicode() < 0x80
            && data::isUsableSeparator(char(typed[0].unicode())));
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(usable);
    if (!usable) {
        m_problem->setText(tr("Type the character that separates the fields: any ASCII character but \"."));
        return fillPreview({}, {});
    }
    const data::ReadOptions chosen = options();
    showAutomatic(chosen);
    const data::CsvPreview preview = data::previewCsvFile(m_path, chosen);
    fillPreview(preview.captions, preview.rows);
    m_problem->setText(preview.problem.isEmpty()
            ? tr("No problem in the records read.")
            : preview.problem.left(1).toUpper() + preview.problem.mid(1));
}

void ImportDialog::showAutomatic(data::ReadOptions chosen)
{
    // What the automatic entries would come to with the other choices as they are.
    chosen.separator.reset();
    chosen.encoding = data::Encoding::Automatic;
    data::ReadOptions guessed;
    try {
        guessed = data::guessReadOptions(m_path, chosen);
    } catch (const data::ReadError&) {
        return; // the preview says why
    }
    if (guessed.separator)
        m_separator->setItemText(0, tr("Automatic: %1").arg(separatorText(*guessed.separator)));
    if (guessed.encoding != data::Encoding::Automatic)
        m_encoding->setItemText(0, tr("Automatic: %1").arg(data::encodingName(guessed.encoding)));
}

void ImportDialog::fillPreview(const QStringList& captions, const std::vector<QStringList>& rows)
{
    m_preview->clear();
    m_preview->setColumnCount(int(captions.size()));
    m_preview->setRowCount(int(rows.size()));
    m_preview->setHorizontalHeaderLabels(captions);
    for (int row = 0; row < int(rows.size()); ++row)
        for (int column = 0; column < int(rows[std::size_t(row)].size()); ++column)
            m_preview->setItem(row, column, new QTableWidgetItem(firstLine(rows[std::size_t(row)][column])));
    fitPreviewColumns();
}

void ImportDialog::fitPreviewColumns()
{
    const int character = m_preview->fontMetrics().averageCharWidth();
    m_preview->resizeColumnsToContents();
    QHeaderView& header = *m_preview->horizontalHeader();
    for (int column = 0; column < m_preview->columnCount(); ++column)
        header.resizeSection(column,
            std::clamp(
                header.sectionSize(column), kPreviewMinChars * character, kPreviewMaxChars * character));
}

} // namespace form1
