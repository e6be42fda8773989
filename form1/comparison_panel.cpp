#include "form1/comparison_panel.h"

#include "form1/status_line.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace form1 {
namespace {

QLabel* makeLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAccessibleName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ComparisonPanel::ComparisonPanel(QWidget* parent)
    : QWidget(parent)
    , m_rules(makeLabel(tr("Rules"), this))
    , m_count(makeLabel(tr("Disagreements"), this))
    , m_list(new QListWidget(this))
    , m_choice(makeLabel(tr("Chosen record"), this))
    , m_current(makeLabel(tr("Current record"), this))
{
    setObjectName(QStringLiteral("ComparisonPanel"));
    setAccessibleName(tr("Comparison"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_rules);
    auto* methods = new QGridLayout;
    const QStringList names { tr("Grid FilterText"), tr("Custom Code, fresh"),
        tr("Custom Code as it stands") };
    for (int i = 0; i < names.size(); ++i) {
        QLabel* label = makeLabel(names[i], this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        methods->addWidget(label, 0, i);
        methods->setColumnStretch(i, 1);
        m_methods.push_back(label);
    }
    layout->addLayout(methods);
    layout->addWidget(m_count);
    m_list->setObjectName(QStringLiteral("Disagreements"));
    m_list->setAccessibleName(tr("Records the methods disagree on"));
    m_list->setAccessibleDescription(
        tr("Choose one to make it current in the grid, or to hear what hides it"));
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_choice);
    layout->addWidget(m_current);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (QListWidgetItem* item = m_list->item(row); item && item->data(Qt::UserRole).isValid())
            emit recordChosen(item->data(Qt::UserRole).toInt());
    });
}

void ComparisonPanel::showRules(const QString& filterText, const QString& customCode)
{
    m_rules->setText(filterText + u'\n' + customCode);
}

void ComparisonPanel::showMethods(const std::vector<MethodSummary>& methods)
{
    for (std::size_t i = 0; i < m_methods.size() && i < methods.size(); ++i) {
        const MethodSummary& m = methods[i];
        QStringList lines { m.title, m.records };
        if (!m.cost.isEmpty())
            lines << m.cost;
        if (!m.note.isEmpty())
            lines << m.note;
        m_methods[i]->setText(lines.join(u'\n'));
    }
}

void ComparisonPanel::showDisagreements(const std::vector<DisagreementLine>& lines, std::size_t total)
{
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const DisagreementLine& line : lines) {
        auto* item = new QListWidgetItem(line.text, m_list);
        item->setData(Qt::UserRole, line.record);
        item->setToolTip(line.text);
    }
    if (total == 0)
        m_count->setText(tr("Both methods show the same records."));
    else if (total > lines.size())
        m_count->setText(
            tr("%1 records on which the methods disagree; the first %2:").arg(total).arg(lines.size()));
    else
        m_count->setText(tr("%n record(s) on which the methods disagree:", nullptr, static_cast<int>(total)));
    m_choice->clear();
}

void ComparisonPanel::showNote(const QString& note)
{
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_count->setText(note);
    m_choice->clear();
}

void ComparisonPanel::showChoice(const QString& choice)
{
    m_choice->setText(choice);
}

void ComparisonPanel::showCurrent(const QString& why)
{
    m_current->setText(why);
}

QString ComparisonPanel::choiceText() const
{
    return m_choice->text();
}

QString ComparisonPanel::currentText() const
{
    return m_current->text();
}

QStringList ComparisonPanel::methodTexts() const
{
    QStringList texts;
    for (const QLabel* label : m_methods)
        texts << label->text();
    return texts;
}

QString ComparisonPanel::rulesText() const
{
    return m_rules->text();
}

} // namespace form1
