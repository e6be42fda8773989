#pragma once

// The comparison panel's widgets: each method's rule, its records and cost
// side by side, the records on which the methods part as a list to step
// through, and why the grid's current record is shown. It shows what it is
// given; comparison.h decides what and when.
//
//   auto* panel = new ComparisonPanel(dock);
//   panel->showMethods({...});
//   QObject::connect(panel, &ComparisonPanel::recordChosen, ...);

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

class QGridLayout;
class QLabel;
class QListWidget;

namespace form1 {

/// One method's column of the panel.
struct MethodSummary {
    QString title;
    QString records; // "4 records", or the error of an invalid pattern
    QString cost; // "0.03 ms"
    QString note; // the texts that narrowed it, for Custom Code as the window stands
};

/// One line of the list: a record on which the methods part.
struct DisagreementLine {
    std::int32_t record = -1;
    QString text;
};

class ComparisonPanel final : public QWidget {
    Q_OBJECT

public:
    explicit ComparisonPanel(QWidget* parent = nullptr);

    void showRules(const QString& filterText, const QString& customCode);
    void showMethods(const std::vector<MethodSummary>& methods);
    /// The list, and how many disagree in all where it lists fewer.
    void showDisagreements(const std::vector<DisagreementLine>& lines, std::size_t total);
    /// Replaces the list with a line of progress or of trouble.
    void showNote(const QString& note);
    /// What choosing a record did: made it current, or which method hides it.
    void showChoice(const QString& choice);
    void showCurrent(const QString& why);

    [[nodiscard]] QListWidget* list() const { return m_list; }
    [[nodiscard]] QString choiceText() const;
    [[nodiscard]] QString currentText() const;
    [[nodiscard]] QStringList methodTexts() const;
    [[nodiscard]] QString rulesText() const;

signals:
    void recordChosen(std::int32_t record);

private:
    [[nodiscard]] QGridLayout* makeMethodColumns();

    QLabel* m_rules;
    std::vector<QLabel*> m_methods;
    QLabel* m_count;
    QListWidget* m_list;
    QLabel* m_choice;
    QLabel* m_current;
};

} // namespace form1
