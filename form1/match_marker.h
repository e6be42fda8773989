#pragma once

// The object the window hands the grid (contract::grid::kMatchMarker): the
// view asks it, as it paints and shows tool tips, what to mark and why a row
// is shown. It holds nothing of the grid, so the grid may hold it.
//
//   auto marker = automation::makeRef<MatchMarker>();
//   marker->setFilter(Method::FilterText, u"an"_s, context);
//   automation::put(*grid, contract::grid::kMatchMarker, marker);

#include "automation/dispatch.h"
#include "form1/comparison_reasons.h"
#include "forms/like.h"

#include <QString>

#include <memory>
#include <optional>

namespace form1 {

/// The filter a key release ran, as the window shows it.
enum class Method { None, FilterText, CustomCode };

struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

/// The span of `shown` that Custom Code's pattern for `text` matched: the
/// one that ends first and, of those, the shortest. None where it does not
/// match or matches only an empty span, as an empty text does.
[[nodiscard]] std::optional<TextSpan> customSpan(const forms::LikePattern& pattern, QStringView shown);

/// Why `record` is shown under `method`, in one line; empty where no filter explains it.
[[nodiscard]] QString whyShown(automation::Dispatch& record, Method method, const FilterContext& context);

class MatchMarker final : public automation::Dispatch {
public:
    MatchMarker();

    /// The filter in force and what the window stands at.
    void setFilter(Method method, const FilterContext& context);
    /// Whether the view marks matches; on by default. Tool tips stay either way.
    void setMarking(bool marking) { m_marking = marking; }
    [[nodiscard]] bool isMarking() const { return m_marking; }
    [[nodiscard]] Method method() const { return m_method; }
    [[nodiscard]] const FilterContext& context() const { return m_context; }

    automation::Variant invoke(
        automation::DispId id, automation::InvokeKind kind, automation::Arguments args) override;

private:
    [[nodiscard]] std::int16_t markMethod() const;
    [[nodiscard]] std::int32_t span(const QString& shown) const;

    Method m_method = Method::None;
    FilterContext m_context;
    std::unique_ptr<forms::LikePattern> m_pattern;
    bool m_marking = true;
};

} // namespace form1
