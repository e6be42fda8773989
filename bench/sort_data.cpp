#include "bench/sort_data.h"

#include "data/sample_generator.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <limits>
#include <random>

namespace bench {
namespace {

constexpr double kMissing = std::numeric_limits<double>::infinity();
constexpr qint64 kMsPerDay = 86'400'000;

// Accents on some letters, as names in many languages have them.
QString accented(QString name, std::mt19937& random)
{
    static const char16_t kPlain[] = u"aeiouncAEOUS";
    static const char16_t kMarked[] = u"áéïöüñçÅÉØÜŠ";
    for (QChar& c : name) {
        const auto* at = std::char_traits<char16_t>::find(kPlain, 12, c.unicode());
        if (at && random() % 2)
            c = QChar(kMarked[at - kPlain]);
    }
    return name;
}

struct RecordMaker {
    std::mt19937 random { 7 };
    data::SampleGenerator names;
    std::vector<QString> fewNames;
    QLocale english { QLocale::English, QLocale::UnitedStates };
    QLocale german { QLocale::German, QLocale::Germany };

    RecordMaker()
    {
        data::SampleGenerator few;
        for (int i = 0; i < 100; ++i)
            fewNames.push_back(few.next().name);
    }

    QDate anyDate() { return QDate(1940, 1, 1).addDays(qint64(random() % 29000)); }
    double dayKey(QDate date) { return double((date.toJulianDay() - 2440588) * kMsPerDay); }

    void add(report::ReportModel& model, SortData& data, Forms forms)
    {
        const std::size_t r = model.addRecord();
        const auto put = [&](SortForm form, const QString& text, double key) {
            model.addItem(r, forms == Forms::All || isTextForm(form) ? text : QString());
            if (!isTextForm(form))
                data.keys[form].push_back(key);
        };
        const double amount = double(std::int64_t(random() % 2'000'000'000) - 1'000'000'000) / 100.0;
        const QString plain = QString::number(amount / 200.0, 'f', 2);
        put(kNumber, plain, plain.toDouble());
        const QDate date = anyDate();
        put(kDate, date.toString(u"dd-MM-yyyy"), dayKey(date));
        const QString name = names.next().name;
        put(kText, name, 0);
        if (random() % 100 == 0)
            put(kGrouped, QStringLiteral("NA"), kMissing);
        else
            put(kGrouped, english.toString(amount, 'f', 2), amount);
        put(kEuro, german.toString(amount, 'f', 2) + QStringLiteral(" €"), amount);
        const qint64 instant = qint64(random() % (40LL * 365 * kMsPerDay)) + 631152000000LL;
        static const int kOffsets[] = { 0, 3600, -5 * 3600, 19800 };
        const QTimeZone zone(kOffsets[random() % 4]);
        put(kIsoDateTime, QDateTime::fromMSecsSinceEpoch(instant, zone).toString(Qt::ISODateWithMs),
            double(instant));
        const QDate other = anyDate();
        put(kDotDate, other.toString(u"dd.MM.yyyy"), dayKey(other));
        put(kMonthFirst, date.toString(u"MM/dd/yyyy"), dayKey(date));
        put(kAccented, accented(name, random), 0);
        put(kFewNames, fewNames[random() % fewNames.size()], 0);
    }
};

} // namespace

const char* formName(SortForm form)
{
    static const char* const kNames[] = { "numbers", "dates", "text", "grouped numbers", "euro amounts",
        "ISO date-times", "dotted dates", "month-first dates", "text beyond ASCII", "100 names" };
    return kNames[form];
}

bool isTextForm(SortForm form)
{
    return form == kText || form == kAccented || form == kFewNames;
}

SortData fillSortModel(report::ReportModel& model, int records, Forms forms)
{
    for (int form = 0; form < kFormCount; ++form)
        model.addColumn({ QString::fromLatin1(formName(SortForm(form))), form, 250, true });
    model.reserveRecords(std::size_t(records));
    SortData data;
    RecordMaker maker;
    for (int i = 0; i < records; ++i)
        maker.add(model, data, forms);
    model.finishLoading();
    model.rebuildRows();
    return data;
}

} // namespace bench
